#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class ObjectGrid;
class ObjectTableModel;
class QWidget;

// What a screen reader hears of the editor: the map's description, and each
// result (a placement, a move, an undo, a save) once, in the description of
// what has the focus: the map, the table's current cell, or another control.
// A screen reader speaks description changes of the focused object only,
// and each change as it comes, so each is made once and only when its text
// is new.
class Announcer : public QObject
{
    Q_OBJECT
public:
    // mapBody gives the map's description without the result and the key
    // hints: with the focus, what changed first (the position, the object
    // there), then what the map shows.
    // While busy says so (an edit waits on a box), the map's description
    // stays as it was: the edit's own result describes it once it ends.
    Announcer(QWidget *map, ObjectGrid *grid, ObjectTableModel &table, QString hints,
              std::function<QString()> mapBody, std::function<bool()> busy, QObject *parent = nullptr);

    void tell(const QString &result);
    // The result is no news any more (the table changed, the cursor moved).
    void forget();
    // The map's description, once for all the changes of one event.
    void describeMap();
    // At once, as the map takes the focus: its focus event then carries it.
    void describeMapNow();
    // The map's description gives its keys too, until the cursor moves or
    // a result comes: from when it takes the focus, and on F1, which tells
    // them again at once.
    void giveHints() { m_hinting = true; }
    void repeatHints();
    void dropHints() { m_hinting = false; }

private:
    void describe(bool always);

    QPointer<QWidget> m_map;
    ObjectGrid *m_grid;
    ObjectTableModel &m_table;
    QString m_hints;
    std::function<QString()> m_mapBody;
    std::function<bool()> m_busy;
    QString m_result;
    bool m_describing = false;
    bool m_hinting = false;
    // Another control told a result, with its own description kept.
    QPointer<QWidget> m_toldTo;
    QString m_toldPlain;
};
