#pragma once

#include "mapview/outline.h"
#include "table/entrycache.h"
#include "table/objecttable.h"

#include <QColor>
#include <QFontMetrics>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The map column and row under a pointer at position (in a view that shows
// the map at zoom): the whole centimetre under it, never a rounded one.
QPoint mapCellAt(QPointF position, qreal zoom);

// The map's three pictures — the one the window shows, background (the clean
// map) and mapcache (the last complete rendering) — and the state of the
// pointer over them. Map point (x, y) is picture column x, row 800 - y.
class QPainter;

class MapState
{
public:
    static constexpr int Size = TrackSize;
    static QColor sand() { return QColor(255, 190, 105); }
    static QColor rockColour() { return QColor(0, 0, 0); }
    static QColor cubeColour() { return QColor(128, 128, 128); }
    static QColor crosshairColour() { return QColor(255, 0, 0); }

    MapState();

    // Paints the two base names at their places on the picture with the
    // painter's font and pen; metrics, of the picture's own font, set the
    // baseline. The map's other renderings draw them through here too.
    static void paintBaseNames(QPainter &painter, const QFontMetrics &metrics);
    // The box along which a stroke one picture pixel wide covers the
    // outermost pixels of outline as the picture draws it: half a pixel
    // inside the outline's box.
    static QRectF strokeBox(const Outline &outline);

    // The map as mapcache holds it after prepareBackground and maprajzol,
    // drawn on one picture alone. Throws Failure as maprajzol does.
    static QImage rendering(const ObjectTable &table, const QFont &font, const QColor &textColour);

    // Writes the two base names on the picture and keeps the result as background.
    void prepareBackground(const QFont &font, const QColor &textColour);

    // Draws every rock and e-cube of the table on a fresh copy of the
    // background. A cell that is no integer throws Failure and leaves mapcache
    // as it was; the picture then shows the rows drawn before it.
    void maprajzol(const ObjectTable &table);

    // Makes the picture equal mapcache again. It copies only what differs:
    // the last crosshair's row and column, or everything after a redraw
    // that failed.
    void restore();

    // A pointer move over a picture column and row: wipes the last crosshair,
    // keeps the position in mapx and mapy and draws the crosshair there.
    void moveOverMap(int column, int row);
    // Names the object under the last position through show: the last entry
    // row whose hit box holds it, or "Marsi homok". A cell that is no integer
    // throws Failure once it is reached, after show got any earlier row's name.
    void hitTest(const EntryCache &entries, const std::function<void(const QString &)> &show) const;

    // The part of the picture that differs from what it was at the last
    // call. A crosshair drawn and wiped again between two calls left nothing
    // changed, so however many moves there were, a pointer's changes are at
    // most the crosshair of the last call and the one shown now.
    QRegion takeChangedRegion();

    // A pointer move over the bare window surface at position, in the
    // coordinates in which the map covers mapArea. Returns whether the
    // picture was restored.
    bool moveOverWindow(QPoint position, const QRect &mapArea);

    const QImage &picture() const { return m_picture; }
    const QImage &background() const { return m_background; }
    // The outlines the picture shows, and a count that changes whenever they do.
    const std::vector<Outline> &outlines() const { return m_pictureOutlines; }
    quint64 outlinesDrawn() const { return m_outlinesDrawn; }
    // How many rocks and e-cubes the last maprajzol drew.
    KindCounts shownCounts() const { return m_shownCounts; }
    // The base names' font and colour, once prepareBackground set them.
    const QFont &baseFont() const { return m_baseFont; }
    const QColor &baseColour() const { return m_baseColour; }
    // The picture column and row the crosshair stands on, while it shows.
    std::optional<QPoint> crosshair() const;
    const QImage &mapcache() const { return m_mapcache; }
    qint32 mapx() const { return m_mapx; }
    qint32 mapy() const { return m_mapy; }
    bool restored() const { return m_restored; }
    void clearRestored() { m_restored = false; }

private:
    // What the picture shows beside mapcache.
    enum class Shown { Mapcache, Crosshair, Other };
    void restoreShown();
    void setPictureOutlines(std::vector<Outline> outlines);
    void changed(const QRect &rect)
    {
        m_changed += rect & m_picture.rect();
        m_touched = true;
    }

    QImage m_picture;
    QImage m_background;
    QImage m_mapcache;
    qint32 m_mapx = 0;
    qint32 m_mapy = 0;
    bool m_restored = false;
    Shown m_shown = Shown::Mapcache;
    QPoint m_crosshair;
    // What the picture holds under the crosshair's column.
    std::vector<QRgb> m_underColumn;
    // Changes other than a crosshair's, and the crosshair the picture showed
    // at the last takeChangedRegion.
    QRegion m_changed;
    std::optional<QPoint> m_takenCrosshair;
    bool m_touched = false;

    // What a smooth rendering of the picture is drawn from: the base names'
    // font and colour, and the outlines on the picture and on mapcache.
    QFont m_baseFont;
    QColor m_baseColour;
    std::vector<Outline> m_pictureOutlines;
    std::vector<Outline> m_cacheOutlines;
    quint64 m_outlinesDrawn = 0;
    KindCounts m_shownCounts;
};

// The map as a zoomed or high-DPI view shows it, at scale device pixels per
// map pixel (its zoom times the screen's pixel ratio), drawn at that
// resolution: sand, base names and outlines, without the crosshair, which
// the view draws over it one of its own pixels wide.
class ViewRenderer
{
public:
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }
    // The view of map's picture; drawn anew only when its outlines or the
    // scale changed since the last call. At scale 1 it is the picture
    // itself, crosshair and all, pixel for pixel.
    const QImage &render(const MapState &map);

private:
    qreal m_scale = 1;
    QImage m_picture;
    std::optional<quint64> m_drawn;
};
