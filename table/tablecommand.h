#pragma once

#include "table/objecttable.h"

#include <QUndoCommand>
#include <QVector>
#include <functional>
#include <optional>

// One step of the table's history: the cells one action changed, as they
// were before it and as it left them.
class TableCommand : public QUndoCommand
{
public:
    struct Change
    {
        int column, row;
        QString before, after;
    };
    // The cells that differ between two of ObjectTable::cells().
    static QVector<Change> changesBetween(const QVector<QString> &before, const QVector<QString> &after);

    // The action is done already: the first redo, which pushing makes, does
    // nothing. Undo and redo call changed once the cells are written.
    TableCommand(const QString &text, ObjectTable &table, QVector<Change> changes, std::function<void()> changed);

    void undo() override;
    void redo() override;
    // A step with a join key takes in the next step of the same key pushed
    // right after it, as one step; one that comes back to where it began
    // leaves the history.
    void setJoinKey(quint64 key) { m_joinKey = key; }
    int id() const override { return m_joinKey ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override;
    // The name of the first row it changed, as the step leaves it, else as
    // the table holds it now; empty for a row with no name.
    QString objectName() const;
    // What a screen reader is told the step was about: its kind in the
    // history's words, then its object ("áthelyezés, e-kocka 1"); a load,
    // which is about no one object, by its kind alone.
    QString about() const;

private:
    void write(bool forward);

    ObjectTable &m_table;
    QVector<Change> m_changes;
    std::function<void()> m_changed;
    bool m_done = true;
    std::optional<quint64> m_joinKey;
};
