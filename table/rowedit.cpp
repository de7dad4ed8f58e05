/*
 * Deletes a table row by moving the rows below it up, and counts rows that hold text. Both counts
 * call a row filled when at least one cell is non-empty; one starts just below the end row, the
 * other at row 1. Row 0 is neither changed nor counted.
 */
#include "table/rowedit.h"

#include <optional>
#include <utility>

namespace {

// The kind and number of a name exactly as placing writes it.
std::optional<std::pair<Kind, qint64>> placedName(const QString &name)
{
    const std::optional<Kind> kind = kindOf(name);
    if (!kind)
        return std::nullopt;
    bool ok = false;
    const qint64 number = numberText(*kind, name).toLongLong(&ok);
    // Rebuilding the name and comparing refuses other spellings, such as "szikla 03", so those are
    // never renumbered.
    if (!ok || number < 1 || objectName(*kind, number) != name)
        return std::nullopt;
    return std::make_pair(*kind, number);
}

bool holdsAnything(const ObjectTable &table, int row)
{
    for (int column = 0; column < ObjectTable::ColumnCount; ++column)
        if (!table.cell(column, row).isEmpty())
            return true;
    return false;
}

} // namespace

void deleteRow(ObjectTable &table, int row)
{
    if (row < 1 || row > ObjectTable::EntryRows)
        return;
    // Read before the loop, whose first pass overwrites this row.
    const auto removed = placedName(table.cell(ObjectTable::Name, row));
    for (int below = row; below < ObjectTable::EntryRows; ++below) {
        for (int column = 0; column < ObjectTable::ColumnCount; ++column)
            table.setCell(column, below, table.cell(column, below + 1));
        if (!removed)
            continue;
        const auto moved = placedName(table.cell(ObjectTable::Name, below));
        // With "szikla 3" removed, "szikla 5" becomes "szikla 4"; a second "szikla 3" keeps its
        // number.
        if (moved && moved->first == removed->first && moved->second > removed->second)
            table.setCell(ObjectTable::Name, below, objectName(moved->first, moved->second - 1));
    }
    // When the last row is deleted the loop does not run, and this clearing is all that happens.
    for (int column = 0; column < ObjectTable::ColumnCount; ++column)
        table.setCell(column, ObjectTable::EntryRows, QString());
}

HiddenRows hiddenRows(const ObjectTable &table)
{
    HiddenRows hidden;
    hidden.endRow = table.endRow();
    for (int row = hidden.endRow + 1; row <= ObjectTable::EntryRows; ++row)
        if (holdsAnything(table, row))
            ++hidden.count;
    return hidden;
}

int filledRows(const ObjectTable &table)
{
    int count = 0;
    for (int row = 1; row <= ObjectTable::EntryRows; ++row)
        if (holdsAnything(table, row))
            ++count;
    return count;
}
