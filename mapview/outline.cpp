/*
 * Draws an object's outline either as exact pixels through raster or through a QPainter. strokeBox
 * links the two: it turns an Outline into the box along which a pen one pixel wide covers the same
 * outermost pixels.
 */
#include "mapview/outline.h"

#include "mapview/mapstyle.h"
#include "mapview/raster.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

void drawOutline(QImage &picture, const Outline &outline)
{
    const qint32 x = outline.x;
    const qint32 h = outline.half;
    const qint32 cy = wrapSub(mapstyle::Size, outline.y);
    if (outline.shape == Outline::Circle)
        raster::ellipseOutline(picture, wrapSub(x, h), wrapSub(cy, h), wrapAdd(x, h), wrapAdd(cy, h),
                               mapstyle::rockColour().rgb());
    else
        raster::rectangleOutline(picture, wrapSub(x, h), wrapSub(cy, h), wrapAdd(x, h), wrapAdd(cy, h),
                                 mapstyle::cubeColour().rgb());
}

void paintOutline(QPainter &painter, Outline::Shape shape, const QRectF &box, qreal penWidth)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(mapstyle::outlinePen(shape == Outline::Circle ? Kind::Rock : Kind::Cube, penWidth));
    paintShape(painter, shape, box);
}

void paintShape(QPainter &painter, Outline::Shape shape, const QRectF &box)
{
    if (shape == Outline::Circle)
        painter.drawEllipse(box);
    else
        painter.drawRect(box);
}

QRectF strokeBox(const Outline &outline)
{
    const qreal x = outline.x, cy = mapstyle::Size - qreal(outline.y), h = outline.half;
    // For x 100 and half 2 the box runs from 98.5 to 101.5, so a pen 1 wide covers 98 to 102:
    // pixel columns 98 to 101, as in drawOutline.
    return QRectF(x - h + 0.5, cy - h + 0.5, 2 * h - 1, 2 * h - 1);
}
