/*
 * Puts a new object into the table's end row. placeObject checks the button, the free row and the
 * object's number before its first setCell, so its own refusals leave the table untouched.
 */
#include "table/placing.h"

#include "table/failure.h"
#include "table/intconv.h"

#include <QCoreApplication>

EntryCount countEntries(const ObjectTable &table)
{
    EntryCount count;
    // Names are counted and their numbers not read: "szikla 1", "szikla 5" and "e-kocka 1" in rows
    // 1 to 3 give nextRock 3, nextCube 2 and endRow 4.
    count.endRow = table.forEachEntry([&](int, const QString &name) {
        if (isRock(name))
            ++count.nextRock;
        if (isCube(name))
            ++count.nextCube;
    });
    return count;
}

Placement placeObject(ObjectTable &table, Qt::MouseButton button, qint32 mapx, qint32 mapy,
                      const std::function<QString()> &askDiameter)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return Placement::Ignored;

    const EntryCount count = countEntries(table);
    const int e = count.endRow;
    // When all 198 entry rows are named, the walk ends at row 199, outside the grid, which reads
    // as empty.
    if (e > ObjectTable::EntryRows)
        throw Failure(QCoreApplication::translate("placing", "The table is full: all %1 rows are in use, so no object "
                                                             "can be added")
                              .arg(ObjectTable::EntryRows));

    if (button == Qt::LeftButton) {
        // nextRock is one more than the rocks there are, so 100 means that all 99 numbers are used
        // up.
        if (count.nextRock > MaxObjectNumber)
            throw Failure(QCoreApplication::translate("placing", "The table already holds %1 rocks; the map file has "
                                                                 "room for rocks 1 to %2 only")
                                  .arg(count.nextRock - 1)
                                  .arg(MaxObjectNumber));
        // While askDiameter runs, the row already has its name, so a walk over the table counts it
        // as an entry.
        table.setCell(ObjectTable::Name, e, objectName(Kind::Rock, count.nextRock));
        table.setCell(ObjectTable::R, e, askDiameter());
        // R was just stored empty and X and Y are not yet written, so clearing the name is enough
        // to make this the end row again.
        if (table.cell(ObjectTable::R, e).isEmpty()) {
            table.setCell(ObjectTable::Name, e, QString());
            return Placement::Cancelled;
        }
    } else {
        if (count.nextCube > MaxObjectNumber)
            throw Failure(
                    QCoreApplication::translate("placing", "The table already holds %1 e-cubes; the map file has room "
                                                           "for e-cubes 1 to %2 only")
                            .arg(count.nextCube - 1)
                            .arg(MaxObjectNumber));
        table.setCell(ObjectTable::Name, e, objectName(Kind::Cube, count.nextCube));
        table.setCell(ObjectTable::R, e, integerText(CubeDiameter));
    }
    table.setCell(ObjectTable::X, e, integerText(mapx));
    table.setCell(ObjectTable::Y, e, integerText(mapy));
    return Placement::Placed;
}
