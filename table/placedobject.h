#pragma once

#include "table/objecttable.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

// A rock or an e-cube as the table places it. The editor's picture, the
// display, the builders' sheet, the exports and the comparison of versions
// all take the table's objects in this one form, read by one rule.
struct PlacedObject
{
    QString name;
    Kind kind;
    qint32 x, y, r;
    // The table row it stands in.
    int row = 0;

    // The same object, placed alike (wherever its row is).
    friend bool operator==(const PlacedObject &a, const PlacedObject &b)
    {
        return a.name == b.name && a.kind == b.kind && a.x == b.x && a.y == b.y && a.r == b.r;
    }
    // Whether it is drawn at the same place and size; an e-cube's R is not drawn.
    bool sameShape(const PlacedObject &other) const
    {
        return x == other.x && y == other.y && (kind == Kind::Cube || r == other.r);
    }
};

// The object of the entry row called name, or nothing for a name of neither
// kind. cell reads the row's X, Y or R as an integer and throws Failure for
// a cell that is none; it is asked in the order the map reads them: X, R, Y
// for a rock, X and Y for an e-cube. An e-cube is drawn at its own size, so
// a failure of its R stops nothing: it is then taken as CubeDiameter.
std::optional<PlacedObject> placedObjectOf(int row, const QString &name, const std::function<qint32(int column)> &cell);

// Every rock and e-cube of table in table order. A cell that is no integer
// throws Failure once it is reached, after every object before it was visited.
void forEachPlacedObject(const ObjectTable &table, const std::function<void(const PlacedObject &)> &each);
std::vector<PlacedObject> placedObjects(const ObjectTable &table);
