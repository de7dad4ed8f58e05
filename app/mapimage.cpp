#include "app/mapimage.h"

#include <QScreen>

#include "app/clientarea.h"
#include "app/nudgekeys.h"
#include "mapview/mappicture.h"
#include "mapview/maptool.h"
#include "mapview/pointertracking.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

MapImage::MapImage(MapPicture *map, QWidget *parent) : QWidget(parent), m_map(map)
{
    setFixedSize(map->picture().size());
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab, not by a click: a click places, and the keys stay
    // where they were, with the table.
    setFocusPolicy(Qt::TabFocus);
}

void MapImage::setZoom(qreal zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    const int side = int(std::ceil(MapPicture::Size * zoom));
    setFixedSize(side, side);
    m_pointerCell.reset();
    followScale();
    update();
}

void MapImage::followScale()
{
    m_renderer.setScale(m_zoom * devicePixelRatioF());
    if (m_displayView && screen())
        m_displayView->setScreenHeight(screen()->geometry().height() * screen()->devicePixelRatio());
    if (m_displayView && m_displayView->scale() != m_renderer.scale()) {
        m_displayView->setScale(m_renderer.scale());
        emit displayLaidOut();
    }
}

bool MapImage::pixelForPixel() const
{
    return !m_displayView && m_renderer.scale() == 1;
}

void MapImage::showOnDisplay(const std::vector<PlacedObject> &objects, const VersionChanges &changes)
{
    if (!m_displayView) {
        m_displayView = std::make_unique<DisplayView>();
        m_displayView->setScale(m_renderer.scale());
        if (screen())
            m_displayView->setScreenHeight(screen()->geometry().height() * screen()->devicePixelRatio());
    }
    m_displayView->setScene(objects, changes, m_map->baseFont(), m_map->baseColour());
    update();
}

bool MapImage::event(QEvent *event)
{
    // Moved to a screen of another pixel ratio, the map is drawn anew for it.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) {
        followScale();
        update();
    }
    return QWidget::event(event);
}

QPointF MapImage::positionOf(QPoint cell) const
{
    return QPointF((cell.x() + 0.5) * m_zoom, (cell.y() + 0.5) * m_zoom);
}

void MapImage::updatePicture(const QRegion &changed)
{
    if (pixelForPixel()) {
        update(changed);
        return;
    }
    if (changed.isEmpty())
        return;
    // Each changed rectangle widened to the pixels of this widget it touches.
    QRegion region;
    for (const QRect &rect : changed) {
        const QPoint from(int(std::floor(rect.left() * m_zoom)), int(std::floor(rect.top() * m_zoom)));
        const QPoint to(int(std::ceil((rect.right() + 1) * m_zoom)), int(std::ceil((rect.bottom() + 1) * m_zoom)));
        region += QRect(from, to);
    }
    region += m_shownCrosshair;
    region += crosshairLines();
    update(region);
}

QRegion MapImage::crosshairLines() const
{
    const std::optional<QPoint> at = m_map->crosshair();
    if (!at)
        return QRegion();
    // Through the pointer when it made this crosshair, else through the
    // cell's square; one pixel of this widget wide.
    const QPointF through = m_pointerCell == at ? m_pointer : positionOf(*at);
    const int x = int(std::floor(through.x()));
    const int y = int(std::floor(through.y()));
    return QRegion(0, y, width(), 1) + QRegion(x, 0, 1, height());
}

void MapImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (pixelForPixel()) {
        // Each changed rectangle on its own (a crosshair's row and column, not
        // the square they span), each clipped to itself: under the clip of the
        // whole changed region Qt draws through its slow clipped path, spread
        // over threads, at a cost far above the few pixels of a line.
        const QImage &picture = m_map->picture();
        for (const QRect &rect : event->region()) {
            painter.setClipRect(rect);
            painter.drawImage(rect, picture, rect);
        }
        return;
    }
    const QImage &view = m_displayView ? m_displayView->render() : m_renderer.render(*m_map);
    const qreal ratio = devicePixelRatioF();
    const QRegion crosshair = crosshairLines();
    for (const QRect &rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(QRectF(rect), view,
                          QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
        paintMark(painter, rect);
        for (const QRect &line : crosshair)
            painter.fillRect(line & rect, mapstyle::crosshairColour());
    }
    m_shownCrosshair = crosshair;
}

void MapImage::paintMark(QPainter &painter, const QRect &clip) const
{
    const std::optional<Outline> marked = m_map->markedOutline();
    if (!marked)
        return;
    // The picture's frame scaled as the view scales the picture, never
    // thinner than two pixels.
    const QRectF box = MapPicture::markBox(*marked);
    const QRectF outer(box.left() * m_zoom, box.top() * m_zoom, box.width() * m_zoom, box.height() * m_zoom);
    const qreal w = std::max<qreal>(MapPicture::MarkWidth * m_zoom, 2);
    const QRectF strips[] = {
        { outer.left(), outer.top(), outer.width(), w },
        { outer.left(), outer.bottom() - w, outer.width(), w },
        { outer.left(), outer.top(), w, outer.height() },
        { outer.right() - w, outer.top(), w, outer.height() },
    };
    for (const QRectF &strip : strips) {
        const QRectF shown = strip & QRectF(clip);
        if (!shown.isEmpty())
            painter.fillRect(shown, mapstyle::markColour());
    }
}

std::optional<QPoint> MapImage::cellAt(QPointF position) const
{
    const QPoint cell = mapCellAt(position, m_zoom);
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= MapPicture::Size || cell.y() >= MapPicture::Size)
        return std::nullopt;
    return cell;
}

void MapImage::pointerAt(QPointF position)
{
    const std::optional<QPoint> cell = cellAt(position);
    // Moves with a button held continue past the edge; only points on the map count.
    if (!cell)
        return;
    m_pointer = position;
    m_pointerCell = cell;
    if (m_tool)
        m_tool->moveTo(cell->x(), cell->y());
    emit moved(cell->x(), cell->y());
}

void MapImage::Image1MouseDown(Qt::MouseButton button)
{
    if (m_tool)
        m_tool->press(button);
}

void MapImage::mouseMoveEvent(QMouseEvent *event)
{
    pointerAt(exactPosition(this, event));
}

void MapImage::mousePressEvent(QMouseEvent *event)
{
    // The position is the last move's.
    Image1MouseDown(event->button());
}

void MapImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click as this event alone.
    Image1MouseDown(event->button());
}

void MapImage::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (const std::optional<QPoint> nudge = nudgeOf(event)) {
        emit nudgeKey(nudge->x(), nudge->y());
        return;
    }
    const int step = modifiers == Qt::ShiftModifier ? 10 : 1;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!plain && modifiers != Qt::ShiftModifier)
            break;
        if (m_tool)
            m_tool->moveCursor(event->key() == Qt::Key_Left ? -step : event->key() == Qt::Key_Right ? step : 0,
                               event->key() == Qt::Key_Up ? step : event->key() == Qt::Key_Down ? -step : 0);
        emit cursorMoved();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!plain)
            break;
        pressAtCursor(Qt::LeftButton);
        return;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier)
            break;
        pressAtCursor(Qt::RightButton);
        return;
    case Qt::Key_F1:
        if (!plain)
            break;
        emit hintsAsked();
        return;
    case Qt::Key_Menu:
        // Taken here, it makes no context menu event as well.
        pressAtCursor(Qt::RightButton);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void MapImage::pressAtCursor(Qt::MouseButton button)
{
    if (m_tool)
        m_tool->pressAtCursor(button);
    // With no window manager nothing gives the focus back once the diameter
    // box has closed: the keys, and the result, belong on the map.
    if (!QApplication::focusWidget()) {
        window()->activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
    }
    emit pressedAtCursor();
}

void MapImage::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    emit focusChanged(true, event->reason());
}

void MapImage::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    emit focusChanged(false, event->reason());
}
