/*
 * Adds one rock or e-cube to the table at its first row without a name. placeObject takes both
 * that row and the new object's number from countEntries, and makes its refusals before the first
 * write, so a refused press leaves the table as it was. A cancelled one has already written the
 * name and takes it back.
 */
#include "mapview/placing.h"

#include "table/intconv.h"
#include "table/mapfile.h"

using mapfile::MaxNumber;

EntryCount countEntries(const ObjectTable &table)
{
    EntryCount count;
    int row = 1;
    // The first empty name ends the walk, so rows below a gap are not counted.
    for (QString name; !(name = table.cell(ObjectTable::Name, row)).isEmpty(); ++row) {
        if (isRock(name))
            ++count.rocks;
        if (isCube(name))
            ++count.cubes;
    }
    count.endRow = row;
    return count;
}

Placement placeObject(ObjectTable &table, PressButton button, qint32 mapx, qint32 mapy,
                      const std::function<QString()> &askDiameter)
{
    if (button == PressButton::Middle)
        return {};

    const EntryCount count = countEntries(table);
    const int e = count.endRow;
    if (e > ObjectTable::EntryRows)
        return { Placement::Refused,
                 QStringLiteral("The table is full: all %1 rows are in use, so no object can be added")
                         .arg(ObjectTable::EntryRows) };

    if (button == PressButton::Left) {
        // count.rocks is the number the new rock would get, so MaxNumber itself still passes.
        if (count.rocks > MaxNumber)
            return { Placement::Refused,
                     QStringLiteral("The table already holds %1 rocks; the map file has room for rocks 1 to %2 only")
                             .arg(count.rocks - 1)
                             .arg(MaxNumber) };
        table.setCell(ObjectTable::Name, e, QStringLiteral("szikla ") + integerText(count.rocks));
        table.setCell(ObjectTable::R, e, askDiameter());
        // What the cell now holds decides: an empty R is a cancel, and clearing the name makes
        // this row the first free one again.
        if (table.cell(ObjectTable::R, e).isEmpty()) {
            table.setCell(ObjectTable::Name, e, QString());
            return { Placement::Cancelled, {} };
        }
    } else {
        if (count.cubes > MaxNumber)
            return { Placement::Refused,
                     QStringLiteral("The table already holds %1 e-cubes; the map file has room for e-cubes 1 to %2 only")
                             .arg(count.cubes - 1)
                             .arg(MaxNumber) };
        table.setCell(ObjectTable::Name, e, QStringLiteral("e-kocka ") + integerText(count.cubes));
        // The hit test reads R for e-cubes too: 4 lets the box reach 2 each way from the centre.
        table.setCell(ObjectTable::R, e, QStringLiteral("4"));
    }
    table.setCell(ObjectTable::X, e, integerText(mapx));
    table.setCell(ObjectTable::Y, e, integerText(mapy));
    return { Placement::Placed, {} };
}
