#pragma once

#include "table/entrycache.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>

class MapPicture;

// The map column and row under a pointer at position (in a view that shows
// the map at zoom): the whole centimetre under it, never a rounded one.
QPoint mapCellAt(QPointF position, qreal zoom);

// The pointer over the map: its last position in map centimetres (mapx,
// mapy), the crosshair it shows on the picture, and the object under it.
class PointerTracking
{
public:
    explicit PointerTracking(MapPicture &picture) : m_picture(picture) {}

    // A pointer move over a picture column and row: wipes the last crosshair,
    // keeps the position in mapx and mapy and draws the crosshair there.
    void moveOverMap(int column, int row);
    // Names the object under the last position through show: the last entry
    // row whose hit box holds it, or "Marsi homok". A cell that is no integer
    // throws Failure once it is reached, after show got any earlier row's name.
    void hitTest(const EntryCache &entries, const std::function<void(const QString &)> &show) const;
    // A pointer move over the bare window surface at position, in the
    // coordinates in which the map covers mapArea. Returns whether the
    // picture was restored.
    bool moveOverWindow(QPoint position, const QRect &mapArea);

    qint32 mapx() const { return m_mapx; }
    qint32 mapy() const { return m_mapy; }
    bool restored() const { return m_restored; }
    void clearRestored() { m_restored = false; }

private:
    MapPicture &m_picture;
    qint32 m_mapx = 0;
    qint32 m_mapy = 0;
    bool m_restored = false;
};
