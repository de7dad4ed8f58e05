#pragma once

#include "table/objecttable.h"

// Edits of whole rows, and what the rows hold beyond the list of entries.

// Removes a row (1..EntryRows): the rows below move up one and the last row
// is left empty. When the removed row bears a name as placing gives it
// ("szikla 3"), every row below it named so with a higher number of the same
// kind is numbered one lower, so the numbers stay as counting makes them.
void deleteRow(ObjectTable &table, int row);

// The rows below the end row that hold anything: the map file leaves them out.
struct HiddenRows
{
    int endRow = 1;
    int count = 0;
};
HiddenRows hiddenRows(const ObjectTable &table);

// How many rows hold anything at all.
int filledRows(const ObjectTable &table);
