#pragma once

#include "table/objecttable.h"

#include <QByteArray>
#include <QString>

// The map as vectors: an SVG document of 800 x 800 units, one unit a
// centimetre, y down from the track's far edge as on the picture, with the
// picture's sand, base names and outlines. Throws Failure for a cell that
// is no integer.
QByteArray mapSvg(const ObjectTable &table);

// The occupancy grid robot navigation stacks' map servers load: an 800 x
// 800 PGM at 1 cm a pixel, row 0 the track's far edge, rocks as occupied
// discs of their diameter and everything else free; and the YAML that
// describes it, naming the image by imageName and listing the e-cubes,
// which are no obstacles, in metres. Throws Failure for a cell that is no
// integer.
struct OccupancyMap
{
    QByteArray pgm;
    QByteArray yaml;
};
OccupancyMap occupancyMap(const ObjectTable &table, const QString &imageName);
