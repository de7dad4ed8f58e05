#include "mapview/outline.h"

#include "mapview/mapstate.h"

#include <QPainter>
#include <QPen>

void paintOutline(QPainter &painter, Outline::Shape shape, const QRectF &box, qreal penWidth)
{
    painter.setBrush(Qt::NoBrush);
    if (shape == Outline::Circle) {
        painter.setPen(QPen(MapState::rockColour(), penWidth));
        painter.drawEllipse(box);
    } else {
        painter.setPen(QPen(MapState::cubeColour(), penWidth));
        painter.drawRect(box);
    }
}
