#pragma once

#include "mapview/maptool.h"
#include "table/entrycache.h"
#include "table/failure.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class PointerTracking;

// Stands between the map view and the document: takes the pointer's moves
// and presses at a centimetre of the map, names the object under it, and
// places rocks and e-cubes through the document, so that every placement is
// one step of the history whatever input made it. A display places nothing.
class PlacingTool : public MapTool
{
public:
    PlacingTool(Session &session, PointerTracking &pointer);
    ~PlacingTool() override;

    // The pointer is over map picture column and row; the keyboard cursor
    // follows it there.
    void moveTo(int column, int row) override;
    // Moves the keyboard cursor by columns and by centimetres up, within the
    // map, from where it stood: the pointer's last place on the map, or the
    // map's centre. The crosshair and the position follow it.
    void moveCursor(int columns, int up) override;
    // Names the object under the pointer through show. A cell that breaks
    // the test is reported once, until the table changes.
    void nameObject(const std::function<void(const QString &)> &show);
    // A press of button at the pointer: a rock (left, asking its diameter)
    // or an e-cube (right).
    void press(Qt::MouseButton button) override;
    // The same at the keyboard cursor; nothing while the help text is shown.
    void pressAtCursor(Qt::MouseButton button) override;
    // A failure the drawing reported, or leaves to its next drawing: the hit
    // test does not report it as well.
    void failureShown(const QString &message) { m_moveFailure.isNew(message); }
private:
    // A cell of the table changed.
    void cellChanged(int column, int row);
    void place(Qt::MouseButton button, QPoint cell);
    // Tells what the placement just added, as the table now holds it.
    void tellPlaced();

    PointerTracking &m_tracking;
    EntryCache m_entries;
    // A pointer move's hit test fails on every move over the same bad cell.
    RepeatedFailure m_moveFailure;
    // Picture columns and rows: the pointer's last, and the cursor's.
    std::optional<QPoint> m_pointer;
    std::optional<QPoint> m_cursor;
    QMetaObject::Connection m_changes;
};
