/*
 * Undo and redo for edits to the table's cells. changesBetween compares two snapshots of the
 * cells, the resulting list is the whole content of a step, and write puts either side of it back
 * before calling m_changed once. Steps sharing a join key fold into the earlier one through
 * mergeWith.
 */
#include "table/tablecommand.h"

#include <algorithm>

QVector<TableCommand::Change> TableCommand::changesBetween(const QVector<QString> &before,
                                                           const QVector<QString> &after)
{
    QVector<Change> changes;
    // Only indices present in both snapshots are compared: with 8 cells before and 12 after, the
    // last 4 yield no change.
    for (int i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) {
            const ObjectTable::CellPlace place = ObjectTable::placeOf(i);
            changes.append({ place.column, place.row, before[i], after[i] });
        }
    return changes;
}

TableCommand::TableCommand(const QString &text, ObjectTable &table, QVector<Change> changes,
                           std::function<void()> changed)
    : QUndoCommand(text), m_table(table), m_changes(std::move(changes)), m_changed(std::move(changed))
{
}

void TableCommand::undo()
{
    write(false);
}

void TableCommand::redo()
{
    // m_done starts true and is cleared here, so the redo made by the push returns and later ones
    // write.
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

QString TableCommand::objectName() const
{
    if (m_changes.isEmpty())
        return {};
    const int row = m_changes.first().row;
    // A name this step changed is taken from the step, since the table may hold another by now. A
    // cleared name falls back to the old one.
    for (const Change &change : m_changes)
        if (change.row == row && change.column == ObjectTable::Name)
            return !change.after.isEmpty() ? change.after : change.before;
    return m_table.cell(ObjectTable::Name, row);
}

QString TableCommand::about() const
{
    QString kind = text();
    if (kind.size() > 1)
        kind[0] = kind[0].toLower();
    const QString name = objectName();
    if (name.isEmpty() || text() == QLatin1String("Betöltés"))
        return kind;
    return QStringLiteral("%1, %2").arg(kind, name);
}

bool TableCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const TableCommand *>(other);
    if (!next || !m_joinKey || next->m_joinKey != m_joinKey)
        return false;
    for (const Change &change : next->m_changes) {
        const auto same = std::find_if(m_changes.begin(), m_changes.end(), [&](const Change &mine) {
            return mine.column == change.column && mine.row == change.row;
        });
        // The earlier before is kept, so 1 → 2 joined with 2 → 3 undoes straight to 1.
        if (same != m_changes.end())
            same->after = change.after;
        else
            m_changes.append(change);
    }
    // After 1 → 2 and 2 → 1 nothing differs, and the undo stack drops an obsolete step.
    setObsolete(std::all_of(m_changes.begin(), m_changes.end(),
                            [](const Change &change) { return change.before == change.after; }));
    return true;
}
