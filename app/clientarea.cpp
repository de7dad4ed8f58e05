#include "app/clientarea.h"

#include <QMouseEvent>

#include <cmath>

QPointF exactPosition(const QWidget *widget, const QMouseEvent *event)
{
    // An event sent to the widget alone carries its own position as the
    // window's too, and is taken as it is.
    const QPointF rounded = event->position();
    const QPointF exact = event->scenePosition() - QPointF(widget->mapTo(widget->window(), QPoint(0, 0)));
    if (std::abs(exact.x() - rounded.x()) > 1 || std::abs(exact.y() - rounded.y()) > 1)
        return rounded;
    return exact;
}

ClientArea::ClientArea(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void ClientArea::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(exactPosition(this, event));
}

void ClientArea::mousePressEvent(QMouseEvent *event)
{
    emit pressed(exactPosition(this, event), event->button());
    QWidget::mousePressEvent(event);
}
