#include "app/clientarea.h"

#include <QMouseEvent>

ClientArea::ClientArea(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void ClientArea::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit moved(p.x(), p.y());
}
