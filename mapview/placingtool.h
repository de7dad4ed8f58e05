#pragma once

#include "table/entrycache.h"
#include "table/failure.h"

#include <QString>
#include <functional>

class MapSession;
class MapState;

// Stands between the map view and the document: takes the pointer's moves
// and presses at a centimetre of the map, names the object under it, and
// places rocks and e-cubes through the document, so that every placement is
// one step of the history whatever input made it.
class PlacingTool
{
public:
    PlacingTool(MapSession &session, MapState &map);

    // The pointer is over map picture column and row.
    void moveTo(int column, int row);
    // Names the object under the pointer through show. A cell that breaks
    // the test is reported once, until the table changes.
    void nameObject(const std::function<void(const QString &)> &show);
    // A press of button at the pointer: a rock (left, asking its diameter)
    // or an e-cube (right).
    void press(Qt::MouseButton button);
    // A cell of the table changed.
    void cellChanged(int column, int row);

private:
    MapSession &m_session;
    MapState &m_map;
    EntryCache m_entries;
    // A pointer move's hit test fails on every move over the same bad cell.
    RepeatedFailure m_moveFailure;
};
