#pragma once

#include "table/objecttable.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>

// The sheet the track is built from, as a PDF: on the first page the 8 m x
// 8 m track to scale, a grid line every metre labelled along two edges, and
// every object drawn as the map draws it and labelled with its name; then a
// table of every object in table order with its X, Y and diameter in cm.
// The text is real text. Throws Failure for a cell that is no integer.
QByteArray buildersSheet(const ObjectTable &table, const QString &title, QPageSize::PageSizeId paper);
