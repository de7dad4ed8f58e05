#include "mapview/mapstate.h"

#include "mapview/outline.h"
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
    QImage image(MapState::Size, MapState::Size, QImage::Format_RGB32);
    image.fill(MapState::sand());
    return image;
}

} // namespace

QPoint mapCellAt(QPointF position, qreal zoom)
{
    return QPoint(int(std::floor(position.x() / zoom)), int(std::floor(position.y() / zoom)));
}

// Each picture has its own pixels: copies between them never share.
MapState::MapState() : m_picture(sandPicture()), m_background(sandPicture()), m_mapcache(sandPicture()) {}

namespace {

// The two base names at the bottom corners of the map.
void drawBaseNames(QImage &picture, const QFont &font, const QColor &textColour)
{
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(textColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    MapState::paintBaseNames(painter, QFontMetrics(font, &picture));
}

// Every rock and e-cube of the table on picture, each outline passed to
// drawn as it is drawn.
void drawObjects(QImage &picture, const ObjectTable &table, const std::function<void(const Outline &)> &drawn)
{
    const QRgb rock = MapState::rockColour().rgb();
    const QRgb cube = MapState::cubeColour().rgb();
    forEachOutline(table, [&](const QString &, const Outline &outline) {
        drawn(outline);
        const qint32 x = outline.x;
        const qint32 h = outline.half;
        const qint32 cy = wrapSub(MapState::Size, outline.y);
        if (outline.shape == Outline::Circle)
            raster::ellipseOutline(picture, wrapSub(x, h), wrapSub(cy, h), wrapAdd(x, h), wrapAdd(cy, h), rock);
        else
            raster::rectangleOutline(picture, wrapSub(x, h), wrapSub(cy, h), wrapAdd(x, h), wrapAdd(cy, h), cube);
    });
}

} // namespace

void MapState::paintBaseNames(QPainter &painter, const QFontMetrics &metrics)
{
    const QString alfa = QStringLiteral("ALFA MARSBÁZIS");
    const QString beta = QStringLiteral("BÉTA MARSBÁZIS");
    // The text's top is its character cell's: accents such as the one on É
    // may rise above the font's ascent, so the baseline leaves room for them.
    const int above = std::max({ metrics.ascent(), -metrics.tightBoundingRect(alfa).top(),
                                 -metrics.tightBoundingRect(beta).top() });
    painter.drawText(QPoint(0, 780 + above), alfa);
    painter.drawText(QPoint(700, 780 + above), beta);
}

QRectF MapState::strokeBox(const Outline &outline)
{
    const qreal x = outline.x, cy = Size - qreal(outline.y), h = outline.half;
    return QRectF(x - h + 0.5, cy - h + 0.5, 2 * h - 1, 2 * h - 1);
}

QImage MapState::rendering(const ObjectTable &table, const QFont &font, const QColor &textColour)
{
    QImage picture = sandPicture();
    drawBaseNames(picture, font, textColour);
    drawObjects(picture, table, [](const Outline &) {});
    return picture;
}

void MapState::prepareBackground(const QFont &font, const QColor &textColour)
{
    drawBaseNames(m_picture, font, textColour);
    raster::copyPicture(m_background, m_picture);
    m_baseFont = font;
    m_baseColour = textColour;
    setPictureOutlines({});
    m_shown = Shown::Other;
    changed(m_picture.rect());
}

void MapState::setPictureOutlines(std::vector<Outline> outlines)
{
    m_pictureOutlines = std::move(outlines);
    ++m_outlinesDrawn;
}

void MapState::maprajzol(const ObjectTable &table)
{
    // What the picture shows, also when a cell stops the drawing.
    const auto counted = qScopeGuard([&] {
        m_shownCounts = countKinds(table, m_pictureOutlines.empty() ? 1 : m_pictureOutlines.back().row + 1);
    });
    raster::copyPicture(m_picture, m_background);
    m_shown = Shown::Other;
    changed(m_picture.rect());
    // A cell that is no integer stops the drawing: the outlines drawn before it stay.
    setPictureOutlines({});
    drawObjects(m_picture, table, [this](const Outline &outline) { m_pictureOutlines.push_back(outline); });
    raster::copyPicture(m_mapcache, m_picture);
    m_cacheOutlines = m_pictureOutlines;
    m_shown = Shown::Mapcache;
}

void MapState::restore()
{
    restoreShown();
}

void MapState::restoreShown()
{
    switch (m_shown) {
    case Shown::Mapcache:
        return;
    case Shown::Crosshair:
        raster::copyRect(m_picture, m_mapcache, QRect(0, m_crosshair.y(), Size, 1));
        raster::writeColumn(m_picture, m_crosshair.x(), m_underColumn);
        m_touched = true;
        break;
    case Shown::Other:
        raster::copyPicture(m_picture, m_mapcache);
        setPictureOutlines(m_cacheOutlines);
        m_changed += m_picture.rect();
        m_touched = true;
        break;
    }
    m_shown = Shown::Mapcache;
}

void MapState::moveOverMap(int column, int row)
{
    m_restored = false;
    m_mapx = column;
    m_mapy = Size - row;
    restoreShown();
    // A column of mapcache lies across as many memory pages as it has rows;
    // wiping the line from a copy of its own leaves them alone.
    raster::readColumn(m_picture, column, m_underColumn);
    const QRgb red = crosshairColour().rgb();
    raster::horizontalLine(m_picture, row, 0, Size, red);
    raster::verticalLine(m_picture, column, 0, Size, red);
    m_shown = Shown::Crosshair;
    m_crosshair = QPoint(column, row);
    m_touched = true;
}

namespace {

QRegion crosshairLines(QPoint at)
{
    return QRegion(0, at.y(), MapState::Size, 1) + QRegion(at.x(), 0, 1, MapState::Size);
}

} // namespace

QRegion MapState::takeChangedRegion()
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

void MapState::hitTest(const EntryCache &entries, const std::function<void(const QString &)> &show) const
{
    std::optional<QString> hit;
    try {
        entries.forEachEntry([&](int row, const QString &name) {
            // The cells are read in the order of the four tests, Y only once
            // the pointer lies inside the row's X band.
            const qint32 x = entries.integer(ObjectTable::X, row);
            const qint32 h = half(entries.integer(ObjectTable::R, row));
            if (!(wrapSub(x, h) < m_mapx && m_mapx < wrapAdd(x, h)))
                return;
            const qint32 y = entries.integer(ObjectTable::Y, row);
            if (!(wrapSub(y, h) < m_mapy && m_mapy < wrapAdd(y, h)))
                return;
            hit = name;
        });
    } catch (const Failure &) {
        if (hit)
            show(*hit);
        throw;
    }
    show(hit ? *hit : QStringLiteral("Marsi homok"));
}

bool MapState::moveOverWindow(QPoint position, const QRect &mapArea)
{
    // The map covers mapArea, so inside this square, one pixel wider and
    // higher, the window only sees the line just right of and below it:
    // there one restore is enough until the pointer has been on the map again.
    const bool alongEdge = position.x() >= mapArea.left() && position.x() <= mapArea.left() + mapArea.width()
            && position.y() >= mapArea.top() && position.y() <= mapArea.top() + mapArea.height();
    if (alongEdge && m_restored)
        return false;
    restore();
    m_restored = true;
    return true;
}

std::optional<QPoint> MapState::crosshair() const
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

const QImage &ViewRenderer::render(const MapState &map)
{
    if (m_scale == 1)
        return map.picture();
    if (m_drawn == map.outlinesDrawn())
        return m_picture;
    m_drawn = map.outlinesDrawn();
    const int side = int(std::ceil(MapState::Size * m_scale));
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(MapState::sand());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(m_scale, m_scale);
    if (!map.baseFont().family().isEmpty()) {
        // The same text and places as on the picture, drawn smooth at this size.
        QFont font = map.baseFont();
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setHintingPreference(QFont::PreferNoHinting);
        painter.setFont(font);
        painter.setPen(map.baseColour());
        MapState::paintBaseNames(painter, QFontMetrics(map.baseFont(), &map.picture()));
    }
    // An outline is one map pixel wide, but never thinner than a device pixel.
    const qreal width = std::max(1.0, 1.0 / m_scale);
    for (const Outline &outline : map.outlines()) {
        const QRectF box = MapState::strokeBox(outline);
        // Far off the map, or too large for the painter to trace in time,
        // the outline stays on the picture alone.
        if (!box.intersects(QRectF(-1, -1, MapState::Size + 2, MapState::Size + 2)) || outline.half > MaxViewHalf)
            continue;
        paintOutline(painter, outline.shape, box, width);
    }
    painter.end();
    m_picture = std::move(image);
    return m_picture;
}
