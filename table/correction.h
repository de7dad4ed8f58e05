#pragma once

#include "table/objecttable.h"

// Adds d to the diameter of every entry row, with 32-bit wrap-around.
// Every R cell is read before any is written, so a cell that is no integer
// throws Failure with the table unchanged. Returns false for d == 0, which
// changes nothing.
bool correctDiameters(ObjectTable &table, qint32 d);
