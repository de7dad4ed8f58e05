#pragma once

#include "table/intconv.h"
#include "table/placedobject.h"

#include <QString>
#include <QtGlobal>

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
};

inline Outline outlineOf(const PlacedObject &object)
{
    if (object.kind == Kind::Rock)
        return Outline{ Outline::Circle, object.x, object.y, half(object.r) };
    return Outline{ Outline::Square, object.x, object.y, CubeDiameter / 2 };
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
