/*
 * Answers repeated reads of a table's entries from memory, filling each part on first use. The
 * cache stays right only if cellChanged is called after each change to the table.
 */
#include "table/entrycache.h"

#include "table/intconv.h"

qint32 EntryCache::integer(int column, int row) const
{
    if (column < ObjectTable::X || column > ObjectTable::R || row < 1 || row > ObjectTable::EntryRows)
        return readCell(m_table, column, row);
    // Rows count from 1, so index 0 stays unused.
    if (m_cells.empty())
        m_cells.resize(ObjectTable::EntryRows + 1);
    const int index = column - ObjectTable::X;
    Cell &cell = m_cells[size_t(row)][size_t(index)];
    if (!cell.read) {
        const QString text = m_table.cell(column, row);
        const std::optional<qint32> value = parseInteger(text);
        cell.read = true;
        cell.integer = value.has_value();
        cell.value = value.value_or(0);
        // Three keys per row keep the cells apart: row 2 has 6, 7 and 8.
        if (!value)
            m_failing.insert(row * 3 + index, text);
    }
    if (!cell.integer)
        return readInteger(m_failing.value(row * 3 + index)); // throws the conversion failure
    return cell.value;
}

void EntryCache::cellChanged(int column, int row)
{
    // A name may move the end row, so the list of entries is read again.
    if (column == ObjectTable::Name) {
        m_names.reset();
        return;
    }
    // Before the first integer read m_cells is empty, and the size check then leaves nothing to
    // drop.
    if (column >= ObjectTable::X && column <= ObjectTable::R && row >= 1 && size_t(row) < m_cells.size()) {
        m_cells[size_t(row)][size_t(column - ObjectTable::X)] = Cell();
        m_failing.remove(row * 3 + column - ObjectTable::X);
    }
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
