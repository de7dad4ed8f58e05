/*
 * Turns entry rows into rocks and e-cubes: forEachPlacedObject hands each row to placedObjectOf
 * with a reader for its cells, and names of neither kind are passed over.
 */
#include "table/placedobject.h"

#include "table/failure.h"
#include "table/intconv.h"

std::optional<PlacedObject> placedObjectOf(int row, const QString &name, const std::function<qint32(int column)> &cell)
{
    if (isRock(name)) {
        // The locals fix the reading order: if R and Y are both no integers, the Failure thrown is
        // R's.
        const qint32 x = cell(ObjectTable::X);
        const qint32 r = cell(ObjectTable::R);
        return PlacedObject{ name, Kind::Rock, x, cell(ObjectTable::Y), r, row };
    }
    if (!isCube(name))
        return std::nullopt;
    const qint32 x = cell(ObjectTable::X);
    const qint32 y = cell(ObjectTable::Y);
    qint32 r = CubeDiameter;
    // Only R is read inside the try, so a bad X or Y still throws.
    try {
        r = cell(ObjectTable::R);
    } catch (const Failure &) {
    }
    return PlacedObject{ name, Kind::Cube, x, y, r, row };
}

void forEachPlacedObject(const ObjectTable &table, const std::function<void(const PlacedObject &)> &each)
{
    table.forEachEntry([&](int row, const QString &name) {
        if (const auto object = placedObjectOf(row, name, [&](int column) { return readCell(table, column, row); }))
            each(*object);
    });
}

std::vector<PlacedObject> placedObjects(const ObjectTable &table)
{
    std::vector<PlacedObject> objects;
    forEachPlacedObject(table, [&](const PlacedObject &object) { objects.push_back(object); });
    return objects;
}
