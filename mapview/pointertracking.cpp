#include "mapview/pointertracking.h"

#include "mapview/mappicture.h"
#include "table/failure.h"
#include "table/intconv.h"

#include <cmath>
#include <optional>

QPoint mapCellAt(QPointF position, qreal zoom)
{
    return QPoint(int(std::floor(position.x() / zoom)), int(std::floor(position.y() / zoom)));
}

void PointerTracking::moveOverMap(int column, int row)
{
    m_restored = false;
    m_mapx = column;
    m_mapy = MapPicture::Size - row;
    m_picture.drawCrosshair(column, row);
}

void PointerTracking::hitTest(const EntryCache &entries, const std::function<void(const QString &)> &show) const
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

bool PointerTracking::moveOverWindow(QPoint position, const QRect &mapArea)
{
    // The map covers mapArea, so inside this square, one pixel wider and
    // higher, the window only sees the line just right of and below it:
    // there one restore is enough until the pointer has been on the map again.
    const bool alongEdge = position.x() >= mapArea.left() && position.x() <= mapArea.left() + mapArea.width()
            && position.y() >= mapArea.top() && position.y() <= mapArea.top() + mapArea.height();
    if (alongEdge && m_restored)
        return false;
    m_picture.restore();
    m_restored = true;
    return true;
}
