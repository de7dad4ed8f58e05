#include "table/entrycache.h"

#include "table/intconv.h"

qint32 EntryCache::integer(int column, int row) const
{
    if (column < ObjectTable::X || column > ObjectTable::R || row < 1 || row > ObjectTable::EntryRows)
        return readCell(m_table, column, row);
    if (m_cells.isEmpty())
        m_cells.resize(ObjectTable::EntryRows + 1);
    Cell &cell = m_cells[row][column - ObjectTable::X];
    if (!cell.read) {
        cell.text = m_table.cell(column, row);
        cell.value = parseInteger(cell.text);
        cell.read = true;
    }
    if (!cell.value)
        return readInteger(cell.text); // throws the conversion failure
    return *cell.value;
}

void EntryCache::cellChanged(int column, int row)
{
    // A name may move the end row, so the list of entries is read again.
    if (column == ObjectTable::Name) {
        m_names.reset();
        return;
    }
    if (column >= ObjectTable::X && column <= ObjectTable::R && row >= 1 && row < m_cells.size())
        m_cells[row][column - ObjectTable::X] = Cell();
}

const QVector<QString> &EntryCache::entryNames() const
{
    if (!m_names) {
        QVector<QString> names;
        m_table.forEachEntry([&](int, const QString &name) { names.append(name); });
        m_names = std::move(names);
    }
    return *m_names;
}
