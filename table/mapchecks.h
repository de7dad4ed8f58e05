#pragma once

#include "table/objecttable.h"

#include <QString>
#include <QVector>

// What a person would want to know about a map before sending it out, beyond
// what the map file can hold at all: findings are warnings, not refusals.
struct MapFinding
{
    int row;
    QString name;
    QString text; // what is wrong with the entry, as "a rock of diameter 0"
    bool offTrack = false;
};

// Whether a centre lies on the 800 x 800 track, its edges included.
inline bool onTrack(qint32 x, qint32 y)
{
    return x >= 0 && y >= 0 && x <= TrackSize && y <= TrackSize;
}

struct MapReport
{
    int rocks = 0;
    int cubes = 0;
    QVector<MapFinding> findings;
};

// Checks every entry row: a centre off the 800 x 800 track, a name that an
// earlier row has, a rock of diameter 0, an e-cube whose diameter is not 4.
// Throws Failure for a cell that is no integer.
MapReport checkMap(const ObjectTable &table);
