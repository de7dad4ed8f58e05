#include "mapview/mapview.h"

#include "mapview/raster.h"
#include "table/failure.h"
#include "table/intconv.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

QImage sandPicture()
{
    QImage image(MapView::Size, MapView::Size, QImage::Format_RGB32);
    image.fill(MapView::sand());
    return image;
}

} // namespace

MapView::MapView()
    : picture(sandPicture()),
      background(Size, Size, QImage::Format_RGB32),
      mapcache(Size, Size, QImage::Format_RGB32)
{
    // Each picture has its own pixels: copies between them never share.
    background.fill(sand());
    mapcache.fill(sand());
}

void MapView::prepareBackground(const QFont &font, const QColor &textColour)
{
    const QString alfa = QStringLiteral("ALFA MARSBÁZIS");
    const QString beta = QStringLiteral("BÉTA MARSBÁZIS");
    // The text's top is its character cell's: accents such as the one on É
    // may rise above the font's ascent, so the baseline leaves room for them.
    const QFontMetrics metrics(font, &picture);
    const int above = std::max({ metrics.ascent(), -metrics.tightBoundingRect(alfa).top(),
                                 -metrics.tightBoundingRect(beta).top() });
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(textColour);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawText(QPoint(0, 780 + above), alfa);
        painter.drawText(QPoint(700, 780 + above), beta);
    }
    raster::copyPicture(background, picture);
}

void MapView::maprajzol(const ObjectTable &table)
{
    raster::copyPicture(picture, background);
    const QRgb rock = rockColour().rgb();
    const QRgb cube = cubeColour().rgb();
    for (int row = 1; ; ++row) {
        const QString name = table.cell(ObjectTable::Name, row);
        if (name.isEmpty())
            break;
        if (isRock(name)) {
            const qint32 x = readCell(table, ObjectTable::X, row);
            const qint32 d = readCell(table, ObjectTable::R, row);
            const qint32 y = readCell(table, ObjectTable::Y, row);
            const qint32 h = half(d);
            const qint32 cy = wrapSub(Size, y);
            raster::ellipseOutline(picture, wrapSub(x, h), wrapSub(cy, h), wrapAdd(x, h), wrapAdd(cy, h), rock);
        }
        if (isCube(name)) {
            const qint32 x = readCell(table, ObjectTable::X, row);
            const qint32 y = readCell(table, ObjectTable::Y, row);
            raster::rectangleOutline(picture, wrapSub(x, 2), wrapSub(798, y), wrapAdd(x, 2), wrapSub(802, y), cube);
        }
    }
    raster::copyPicture(mapcache, picture);
}

void MapView::restore()
{
    raster::copyPicture(picture, mapcache);
}

MapView::MoveResult MapView::moveOverMap(const ObjectTable &table, int c, int w)
{
    restored = false;
    restore();
    mapx = c;
    mapy = Size - w;
    const QRgb red = crosshairColour().rgb();
    raster::horizontalLine(picture, w, 0, Size, red);
    raster::verticalLine(picture, c, 0, Size, red);

    MoveResult result;
    bool hit = false;
    try {
        for (int row = 1; ; ++row) {
            const QString name = table.cell(ObjectTable::Name, row);
            if (name.isEmpty())
                break;
            // The cells are read in the order of the four tests, Y only once
            // the pointer lies inside the row's X band.
            const qint32 x = readCell(table, ObjectTable::X, row);
            const qint32 h = half(readCell(table, ObjectTable::R, row));
            if (!(wrapSub(x, h) < mapx && mapx < wrapAdd(x, h)))
                continue;
            const qint32 y = readCell(table, ObjectTable::Y, row);
            if (!(wrapSub(y, h) < mapy && mapy < wrapAdd(y, h)))
                continue;
            hit = true;
            result.objektum = name;
        }
        if (!hit)
            result.objektum = QStringLiteral("Marsi homok");
        m_shownMoveFailure.reset();
    } catch (const Failure &failure) {
        result.failure = failure.message();
        result.reportFailure = m_shownMoveFailure != failure.message();
        m_shownMoveFailure = failure.message();
    }
    return result;
}

bool MapView::moveOverWindow(int x, int y)
{
    // The map covers client columns and rows 15 to 814, so inside this square
    // the window only sees the one-pixel line just right of and below it:
    // there one restore is enough until the pointer has been on the map again.
    if (x >= 15 && x <= 815 && y >= 15 && y <= 815 && restored)
        return false;
    restore();
    restored = true;
    return true;
}
