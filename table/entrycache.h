#pragma once

#include "table/objecttable.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <optional>
#include <vector>

// The entry rows of a table and their X, Y and R cells read as integers,
// kept from one use to the next. It reads a cell only when first asked for
// it, and gives what a fresh read would: the same value, or the same
// conversion failure. Whoever changes the table tells it through
// cellChanged, which drops what that cell affects.
class EntryCache
{
public:
    explicit EntryCache(const ObjectTable &table) : m_table(table) {}

    // Visits the entry rows as ObjectTable::forEachEntry does.
    template<class Visit>
    void forEachEntry(Visit &&visit) const
    {
        const QVector<QString> &names = entryNames();
        for (int i = 0; i < names.size(); ++i)
            visit(i + 1, names[i]);
    }
    // The cell of an entry row as readCell reads it: throws Failure for a
    // cell that is no integer.
    qint32 integer(int column, int row) const;

    void cellChanged(int column, int row);

private:
    // Small, so that a hit test over every row reads a few kilobytes.
    struct Cell
    {
        qint32 value = 0;
        bool read = false;
        bool integer = false;
    };
    const QVector<QString> &entryNames() const;

    const ObjectTable &m_table;
    mutable std::optional<QVector<QString>> m_names;
    // By row, the X, Y and R cells; the text of each that is no integer,
    // for the failure's message.
    mutable std::vector<std::array<Cell, 3>> m_cells;
    mutable QHash<int, QString> m_failing;
};
