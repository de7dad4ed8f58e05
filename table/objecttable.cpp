/*
 * Gives any grid that offers cell and setCell its walks, its copying in and out and its header,
 * and reads an object's kind from the first word of its name. The walks rest on one rule: the
 * first empty name ends the entries. MemoryTable stores such a grid as one flat list, row after
 * row.
 */
#include "table/objecttable.h"

int ObjectTable::endRow() const
{
    // The visitor does nothing; only the walk's result counts: 1 for an empty table, 199 for a
    // full one.
    return forEachEntry([](int, const QString &) {});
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

void ObjectTable::setCells(const QVector<QString> &cells)
{
    // A shorter list leaves the remaining cells as they are. Index 5 is column 1 of row 2.
    for (int i = 0; i < cells.size() && i < EntryRows * ColumnCount; ++i) {
        const CellPlace place = placeOf(i);
        setCell(place.column, place.row, cells[i]);
    }
}

QStringList ObjectTable::headerTexts()
{
    return { QStringLiteral("Objektum"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("R") };
}

void ObjectTable::writeHeader()
{
    const QStringList texts = headerTexts();
    for (int column = 0; column < ColumnCount; ++column)
        setCell(column, 0, texts[column]);
}

namespace {

QLatin1String word(Kind kind)
{
    return kind == Kind::Rock ? QLatin1String("szikla") : QLatin1String("e-kocka");
}

} // namespace

bool isRock(const QString &name)
{
    return name.startsWith(word(Kind::Rock));
}

bool isCube(const QString &name)
{
    return name.startsWith(word(Kind::Cube));
}

std::optional<Kind> kindOf(const QString &name)
{
    if (isRock(name))
        return Kind::Rock;
    if (isCube(name))
        return Kind::Cube;
    return std::nullopt;
}

KindCounts countKinds(const ObjectTable &table, int before)
{
    KindCounts counts;
    table.forEachEntry([&](int row, const QString &name) {
        // The walk cannot stop early, so later rows are passed over: before = 3 counts rows 1 and
        // 2.
        if (row >= before)
            return;
        counts.rocks += isRock(name);
        counts.cubes += isCube(name);
    });
    return counts;
}

QString objectName(Kind kind, qint64 number)
{
    return word(kind) + QLatin1Char(' ') + QString::number(number);
}

QString numberText(Kind kind, const QString &name)
{
    // The name must be of this kind, which is not checked. "szikla 3" loses 6 + 1 characters and
    // gives "3".
    return name.mid(word(kind).size() + 1);
}

MemoryTable::MemoryTable() : m_cells(ColumnCount * RowCount) {}

QString MemoryTable::cell(int column, int row) const
{
    if (!contains(column, row))
        return {};
    return m_cells[row * ColumnCount + column];
}

void MemoryTable::setCell(int column, int row, const QString &text)
{
    if (!contains(column, row))
        return;
    m_cells[row * ColumnCount + column] = text;
}

void ObjectTable::setRows(const QVector<QStringList> &rows)
{
    // List index 0 fills table row 1, so the header is untouched; short rows leave their other
    // cells alone.
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < ColumnCount && c < rows[i].size(); ++c)
            setCell(c, i + 1, rows[i][c]);
}
