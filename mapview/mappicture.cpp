#include "mapview/mappicture.h"

#include "mapview/raster.h"
#include "table/failure.h"
#include "table/intconv.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

QImage sandPicture()
{
    QImage image(MapPicture::Size, MapPicture::Size, QImage::Format_RGB32);
    image.fill(mapstyle::sand());
    return image;
}

} // namespace

// Each picture has its own pixels: copies between them never share.
MapPicture::MapPicture() : m_picture(sandPicture()), m_background(sandPicture()), m_mapcache(sandPicture()) {}

namespace {

// The two base names at the bottom corners of the map.
void drawBaseNames(QImage &picture, const QFont &font, const QColor &textColour)
{
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(textColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    mapstyle::paintBaseNames(painter, QFontMetrics(font, &picture));
}

// Every rock and e-cube of the table on picture, each passed to drawn as it
// is drawn.
void drawObjects(QImage &picture, const ObjectTable &table, const std::function<void(const PlacedObject &)> &drawn)
{
    forEachPlacedObject(table, [&](const PlacedObject &object) {
        drawn(object);
        drawOutline(picture, outlineOf(object));
    });
}

} // namespace

QImage MapPicture::rendering(const ObjectTable &table, const QFont &font, const QColor &textColour)
{
    QImage picture = sandPicture();
    drawBaseNames(picture, font, textColour);
    drawObjects(picture, table, [](const PlacedObject &) {});
    return picture;
}

void MapPicture::prepareBackground(const QFont &font, const QColor &textColour)
{
    drawBaseNames(m_picture, font, textColour);
    raster::copyPicture(m_background, m_picture);
    m_baseFont = font;
    m_baseColour = textColour;
    setPictureObjects({});
    m_shown = Shown::Other;
    changed(m_picture.rect());
}

void MapPicture::setPictureObjects(std::vector<PlacedObject> objects)
{
    m_pictureObjects = std::move(objects);
    ++m_outlinesDrawn;
}

void MapPicture::maprajzol(const ObjectTable &table)
{
    // What the picture shows, also when a cell stops the drawing.
    const auto counted = qScopeGuard([&] {
        m_shownCounts = countKinds(table, m_pictureObjects.empty() ? 1 : m_pictureObjects.back().row + 1);
    });
    raster::copyPicture(m_picture, m_background);
    m_shown = Shown::Other;
    changed(m_picture.rect());
    // A cell that is no integer stops the drawing: the outlines drawn before it stay.
    setPictureObjects({});
    drawObjects(m_picture, table, [this](const PlacedObject &object) { m_pictureObjects.push_back(object); });
    raster::copyPicture(m_mapcache, m_picture);
    m_cacheObjects = m_pictureObjects;
    m_shown = Shown::Mapcache;
    // The frame goes with the object, wherever the new drawing shows it.
    m_marked = shownOutline(m_markedRow);
    drawMark();
}

void MapPicture::restore()
{
    switch (m_shown) {
    case Shown::Mapcache:
        return;
    case Shown::Crosshair:
        // The column was read with the frame on it; the row comes from
        // mapcache, and the frame's pixels on it are drawn again.
        raster::copyRect(m_picture, m_mapcache, QRect(0, m_crosshair.y(), Size, 1));
        drawMark(m_crosshair.y());
        raster::writeColumn(m_picture, m_crosshair.x(), m_underColumn);
        m_touched = true;
        break;
    case Shown::Other:
        raster::copyPicture(m_picture, m_mapcache);
        setPictureObjects(m_cacheObjects);
        drawMark();
        m_changed += m_picture.rect();
        m_touched = true;
        break;
    }
    m_shown = Shown::Mapcache;
}

QRectF MapPicture::markBox(const Outline &outline)
{
    // Around the box the outline is drawn in, as drawOutline takes it.
    const qreal x = outline.x, cy = wrapSub(Size, outline.y), h = outline.half;
    const qreal off = MarkGap + MarkWidth;
    return QRectF(QPointF(x - h - off, cy - h - off), QPointF(x + h + off, cy + h + off));
}

void MapPicture::drawMark(std::optional<int> onlyRow)
{
    if (!m_marked)
        return;
    const QRectF box = markBox(*m_marked);
    const QRgb colour = mapstyle::markColour().rgb();
    for (int ring = 0; ring < MarkWidth; ++ring) {
        const qint64 left = qint64(box.left()) + ring, top = qint64(box.top()) + ring;
        const qint64 right = qint64(box.right()) - ring, bottom = qint64(box.bottom()) - ring;
        if (!onlyRow) {
            raster::rectangleOutline(m_picture, left, top, right, bottom, colour);
            continue;
        }
        // One row of the ring: a whole side, or a pixel of each upright side.
        const qint64 row = *onlyRow;
        if (row == top || row == bottom - 1) {
            raster::horizontalLine(m_picture, row, left, right, colour);
        } else if (row > top && row < bottom - 1) {
            raster::verticalLine(m_picture, left, row, row + 1, colour);
            raster::verticalLine(m_picture, right - 1, row, row + 1, colour);
        }
    }
}

void MapPicture::markChanged()
{
    if (!m_marked)
        return;
    const QRectF box = markBox(*m_marked) & QRectF(-1, -1, Size + 2, Size + 2);
    if (!box.isEmpty())
        changed(box.toAlignedRect());
}

std::optional<Outline> MapPicture::shownOutline(std::optional<int> row) const
{
    if (!row)
        return std::nullopt;
    const auto shown = std::find_if(m_cacheObjects.begin(), m_cacheObjects.end(),
                                    [&](const PlacedObject &object) { return object.row == *row; });
    if (shown == m_cacheObjects.end())
        return std::nullopt;
    return outlineOf(*shown);
}

void MapPicture::setMarkedRow(std::optional<int> row)
{
    const std::optional<Outline> marked = shownOutline(row);
    m_markedRow = row;
    const auto same = [](const std::optional<Outline> &a, const std::optional<Outline> &b) {
        return a.has_value() == b.has_value()
                && (!a || (a->shape == b->shape && a->x == b->x && a->y == b->y && a->half == b->half));
    };
    if (same(marked, m_marked))
        return;
    const std::optional<QPoint> crosshairAt = crosshair();
    restore();
    // The old frame's pixels come back from mapcache, then the new frame and
    // the crosshair are drawn over them.
    if (m_marked) {
        markChanged();
        raster::copyRect(m_picture, m_mapcache, (markBox(*m_marked) & QRectF(-1, -1, Size + 2, Size + 2)).toAlignedRect());
    }
    m_marked = marked;
    markChanged();
    drawMark();
    if (crosshairAt)
        drawCrosshair(crosshairAt->x(), crosshairAt->y());
}

std::optional<Outline> MapPicture::markedOutline() const
{
    return m_marked;
}

void MapPicture::drawCrosshair(int column, int row)
{
    restore();
    // A column of mapcache lies across as many memory pages as it has rows;
    // wiping the line from a copy of its own leaves them alone.
    raster::readColumn(m_picture, column, m_underColumn);
    const QRgb red = mapstyle::crosshairColour().rgb();
    raster::horizontalLine(m_picture, row, 0, Size, red);
    raster::verticalLine(m_picture, column, 0, Size, red);
    m_shown = Shown::Crosshair;
    m_crosshair = QPoint(column, row);
    m_touched = true;
}

namespace {

QRegion crosshairLines(QPoint at)
{
    return QRegion(0, at.y(), MapPicture::Size, 1) + QRegion(at.x(), 0, 1, MapPicture::Size);
}

} // namespace

QRegion MapPicture::takeChangedRegion()
{
    // Off both crosshairs, the picture equals mapcache now as it did then,
    // unless m_changed says otherwise: mapcache itself changes only with a
    // full-picture change.
    if (!std::exchange(m_touched, false))
        return QRegion();
    QRegion region = std::exchange(m_changed, QRegion());
    if (m_takenCrosshair)
        region += crosshairLines(*m_takenCrosshair);
    m_takenCrosshair.reset();
    if (m_shown == Shown::Crosshair) {
        region += crosshairLines(m_crosshair);
        m_takenCrosshair = m_crosshair;
    }
    return region;
}

std::optional<QPoint> MapPicture::crosshair() const
{
    if (m_shown != Shown::Crosshair)
        return std::nullopt;
    return m_crosshair;
}

namespace {

constexpr qreal MaxViewHalf = 1e5;

} // namespace

void ViewRenderer::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_picture = QImage();
    m_drawn.reset();
}

const QImage &ViewRenderer::render(const MapPicture &map)
{
    if (m_scale == 1)
        return map.picture();
    if (m_drawn == map.outlinesDrawn())
        return m_picture;
    m_drawn = map.outlinesDrawn();
    // The same text and places as on the picture, drawn smooth at this size.
    QImage image;
    QPainter painter;
    mapstyle::beginSmoothTrack(image, painter, m_scale, map.baseFont(), map.baseColour(),
                               QFontMetrics(map.baseFont(), &map.picture()));
    painter.scale(m_scale, m_scale);
    // An outline is one map pixel wide, but never thinner than a device pixel.
    const qreal width = std::max(1.0, 1.0 / m_scale);
    for (const PlacedObject &object : map.objects()) {
        const Outline outline = outlineOf(object);
        const QRectF box = strokeBox(outline);
        // Far off the map, or too large for the painter to trace in time,
        // the outline stays on the picture alone.
        if (!box.intersects(QRectF(-1, -1, MapPicture::Size + 2, MapPicture::Size + 2)) || outline.half > MaxViewHalf)
            continue;
        paintOutline(painter, outline.shape, box, width);
    }
    painter.end();
    m_picture = std::move(image);
    return m_picture;
}
