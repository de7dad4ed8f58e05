#pragma once

#include "table/intconv.h"
#include "table/objecttable.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QImage;
class QPainter;
class QRectF;

// How an object is drawn, on the map and on the sheet alike: a rock as the
// circle in the box reaching half its diameter, rounded toward zero, from
// its centre each way, an e-cube as the square reaching half the e-cube
// diameter; in map centimetres, y up.
struct Outline
{
    enum Shape { Circle, Square };
    Shape shape;
    qint32 x, y, half;
    // The table row it was drawn from, where a walk over the table gave it.
    int row = 0;
};

// The outline of the entry called name, or nothing for a name of neither
// kind. cell reads the entry's X, Y or R as an integer, and is asked in the
// order the map reads them: X, R, Y for a rock, X and Y for an e-cube.
inline std::optional<Outline> outlineOf(const QString &name, const std::function<qint32(int column)> &cell)
{
    if (isRock(name)) {
        const qint32 x = cell(ObjectTable::X);
        const qint32 h = half(cell(ObjectTable::R));
        return Outline{ Outline::Circle, x, cell(ObjectTable::Y), h };
    }
    if (isCube(name)) {
        const qint32 x = cell(ObjectTable::X);
        return Outline{ Outline::Square, x, cell(ObjectTable::Y), CubeDiameter / 2 };
    }
    return std::nullopt;
}

// Every entry of table with an outline, in table order. A cell that is no
// integer throws Failure once it is reached.
inline void forEachOutline(const ObjectTable &table, const std::function<void(const QString &, const Outline &)> &each)
{
    table.forEachEntry([&](int row, const QString &name) {
        if (auto outline = outlineOf(name, [&](int column) { return readCell(table, column, row); })) {
            outline->row = row;
            each(name, *outline);
        }
    });
}

// The two ways an outline is drawn. On the map picture, pixel for pixel as
// the picture has always shown it, in its kind's colour:
void drawOutline(QImage &picture, const Outline &outline);
// Smooth, as every other rendering of the map draws its objects: along box,
// in its kind's colour, with a pen penWidth wide and no fill.
void paintOutline(QPainter &painter, Outline::Shape shape, const QRectF &box, qreal penWidth);
// The shape alone along box, with the painter's own pen and brush: the
// wall's objects, its ghosts and its rings.
void paintShape(QPainter &painter, Outline::Shape shape, const QRectF &box);
inline Outline::Shape shapeOf(Kind kind)
{
    return kind == Kind::Rock ? Outline::Circle : Outline::Square;
}

// The box along which a stroke one picture pixel wide covers the outermost
// pixels of outline as the picture draws it: half a pixel inside the
// outline's box, in picture coordinates.
QRectF strokeBox(const Outline &outline);
