/*
 * Undoes and redoes a set of cell changes by writing the old or new texts into the table, then
 * calling m_changed once.
 */
#include "app/tablecommand.h"

QVector<TableCommand::Change> TableCommand::changesBetween(const QVector<QString> &before,
                                                           const QVector<QString> &after)
{
    QVector<Change> changes;
    // The lists run row by row from row 1, below the header: with four columns, index 5 is column
    // 1, row 2.
    for (int i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            changes.append({ i % ObjectTable::ColumnCount, i / ObjectTable::ColumnCount + 1, before[i], after[i] });
    return changes;
}

TableCommand::TableCommand(ObjectTable &table, QVector<Change> changes, std::function<void()> changed)
    : m_table(table), m_changes(std::move(changes)), m_changed(std::move(changed))
{
}

void TableCommand::undo()
{
    write(false);
}

void TableCommand::redo()
{
    // While m_done is set, redo only clears it.
    if (std::exchange(m_done, false))
        return;
    write(true);
}

void TableCommand::write(bool forward)
{
    for (const Change &change : m_changes)
        m_table.setCell(change.column, change.row, forward ? change.after : change.before);
    m_changed();
}
