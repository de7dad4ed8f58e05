#include "app/clientarea.h"

#include <QMouseEvent>
#include <QPainter>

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

void ClientArea::setFocusFrame(const std::optional<QRect> &rect)
{
    if (rect == m_focusFrame)
        return;
    if (m_focusFrame)
        update(frameRect());
    m_focusFrame = rect;
    if (m_focusFrame)
        update(frameRect());
}

QRect ClientArea::frameRect() const
{
    // Two pixels wide, one pixel off the control: never over its pixels.
    return m_focusFrame->adjusted(-3, -3, 3, 3);
}

void ClientArea::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_focusFrame)
        return;
    QPainter painter(this);
    const QRect outer = frameRect();
    const QColor colour = palette().color(QPalette::Highlight);
    const QRegion ring = QRegion(outer) - QRegion(outer.adjusted(2, 2, -2, -2));
    for (const QRect &part : ring)
        painter.fillRect(part, colour);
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
