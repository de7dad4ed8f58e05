#include "app/mapimage.h"

#include "mapview/mapstate.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

MapImage::MapImage(const MapState *map, QWidget *parent) : QWidget(parent), m_map(map)
{
    setFixedSize(map->picture().size());
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapImage::paintEvent(QPaintEvent *event)
{
    // Each changed rectangle on its own (a crosshair's row and column, not
    // the square they span), each clipped to itself: under the clip of the
    // whole changed region Qt draws through its slow clipped path, spread
    // over threads, at a cost far above the few pixels of a line.
    const QImage &picture = m_map->picture();
    QPainter painter(this);
    for (const QRect &rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(rect, picture, rect);
    }
}

void MapImage::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Moves with a button held continue past the edge; only points on the picture count.
    if (rect().contains(p))
        emit moved(p.x(), p.y());
}

void MapImage::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
}

void MapImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click as this event alone.
    emit pressed(event->button());
}
