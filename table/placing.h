#pragma once

#include "table/objecttable.h"

#include <QString>
#include <functional>

// What a walk over the entry rows counts before a placement: the numbers the
// next rock and the next e-cube get (one more than how many there are), and
// the end row that takes the new one.
struct EntryCount
{
    int nextRock = 1;
    int nextCube = 1;
    int endRow = 1;
};
EntryCount countEntries(const ObjectTable &table);

enum class Placement {
    Placed,    // a new entry is in the table; the map needs a redraw
    Cancelled, // no diameter given: the end row's name and R were cleared
    Ignored,   // not a button that places anything: nothing changed
};

// Adds a rock (left button) or an e-cube (right button) at the map point
// (mapx, mapy) in the end row. askDiameter is asked for a rock's diameter
// once the row already shows the rock's name; its answer is stored as typed.
// Throws Failure, with nothing changed, when the table or the map file has
// no room for the new object.
Placement placeObject(ObjectTable &table, Qt::MouseButton button, qint32 mapx, qint32 mapy,
                      const std::function<QString()> &askDiameter);
