#include "table/objecttable.h"

int ObjectTable::endRow() const
{
    int row = 1;
    while (!cell(Name, row).isEmpty())
        ++row;
    return row;
}

QVector<QString> ObjectTable::cells() const
{
    QVector<QString> all;
    all.reserve(EntryRows * ColumnCount);
    for (int row = 1; row <= EntryRows; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            all.append(cell(column, row));
    return all;
}

void ObjectTable::writeHeader()
{
    setCell(Name, 0, QStringLiteral("Objektum"));
    setCell(X, 0, QStringLiteral("X"));
    setCell(Y, 0, QStringLiteral("Y"));
    setCell(R, 0, QStringLiteral("R"));
}

bool isRock(const QString &name)
{
    return name.startsWith(QLatin1String("szikla"));
}

bool isCube(const QString &name)
{
    return name.startsWith(QLatin1String("e-kocka"));
}

MemoryTable::MemoryTable() : m_cells(ColumnCount * RowCount) {}

QString MemoryTable::cell(int column, int row) const
{
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount)
        return {};
    return m_cells[row * ColumnCount + column];
}

void MemoryTable::setCell(int column, int row, const QString &text)
{
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount)
        return;
    m_cells[row * ColumnCount + column] = text;
}

void MemoryTable::setRows(const QVector<QStringList> &rows)
{
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < ColumnCount && c < rows[i].size(); ++c)
            setCell(c, i + 1, rows[i][c]);
}
