#pragma once

#include "mapview/mapstyle.h"
#include "mapview/outline.h"
#include "table/objecttable.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <optional>
#include <vector>

// The map's three pictures: the one the window shows, background (the clean
// map) and mapcache (the last complete rendering), with the crosshair drawn
// on the first, and what of it changed since it was last taken. Map point
// (x, y) is picture column x, row 800 - y.
class MapPicture
{
public:
    static constexpr int Size = mapstyle::Size;

    MapPicture();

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
    // Wipes the last crosshair and draws one through picture column and row.
    void drawCrosshair(int column, int row);
    // Frames the object mapcache shows for table row (none: no frame), over
    // the map as the crosshair is and under it, never on mapcache. A row the
    // map shows no object for has no frame.
    void setMarkedRow(std::optional<int> row);
    // The outline the frame is around, while there is one.
    std::optional<Outline> markedOutline() const;
    // The frame's outer box in picture coordinates, MarkGap pixels off the
    // outline's box and MarkWidth wide; it may lie partly or wholly off the picture.
    static constexpr int MarkGap = 2;
    static constexpr int MarkWidth = 2;
    static QRectF markBox(const Outline &outline);

    // The part of the picture that differs from what it was at the last
    // call. A crosshair drawn and wiped again between two calls left nothing
    // changed, so however many moves there were, a pointer's changes are at
    // most the crosshair of the last call and the one shown now.
    QRegion takeChangedRegion();

    const QImage &picture() const { return m_picture; }
    const QImage &background() const { return m_background; }
    const QImage &mapcache() const { return m_mapcache; }
    // The objects the picture shows, and a count that changes whenever they do.
    const std::vector<PlacedObject> &objects() const { return m_pictureObjects; }
    quint64 outlinesDrawn() const { return m_outlinesDrawn; }
    // How many rocks and e-cubes the last maprajzol drew.
    KindCounts shownCounts() const { return m_shownCounts; }
    // The base names' font and colour, once prepareBackground set them.
    const QFont &baseFont() const { return m_baseFont; }
    const QColor &baseColour() const { return m_baseColour; }
    // The picture column and row the crosshair stands on, while it shows.
    std::optional<QPoint> crosshair() const;

private:
    // What the picture shows beside mapcache.
    enum class Shown { Mapcache, Crosshair, Other };
    void setPictureObjects(std::vector<PlacedObject> objects);
    // The frame on the picture, or only its pixels on one picture row.
    void drawMark(std::optional<int> onlyRow = std::nullopt);
    std::optional<Outline> shownOutline(std::optional<int> row) const;
    // The frame's pixels on the picture, clipped to it, as changed.
    void markChanged();
    void changed(const QRect &rect)
    {
        m_changed += rect & m_picture.rect();
        m_touched = true;
    }

    QImage m_picture;
    QImage m_background;
    QImage m_mapcache;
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
    // font and colour, and the objects on the picture and on mapcache.
    QFont m_baseFont;
    QColor m_baseColour;
    std::vector<PlacedObject> m_pictureObjects;
    std::vector<PlacedObject> m_cacheObjects;
    quint64 m_outlinesDrawn = 0;
    KindCounts m_shownCounts;
    std::optional<int> m_markedRow;
    std::optional<Outline> m_marked;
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
    const QImage &render(const MapPicture &map);

private:
    qreal m_scale = 1;
    QImage m_picture;
    std::optional<quint64> m_drawn;
};
