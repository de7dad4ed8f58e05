#pragma once

#include "mapview/labelplacement.h"
#include "table/versionchanges.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <vector>

// The display's map, drawn to be read across a room at scale device pixels
// per map pixel: outlines at least 3 device pixels wide, filled e-cubes, no
// object smaller than 8 device pixels, each object's name beside it where
// there is room, and what the latest version changed marked: a ring around
// what it added, moved or resized, a dashed ghost where something was.
// Those least sizes are a 1080-pixel screen's; a taller screen's grow with
// its height, so that a 4K panel shows the map as large as a 1080p one of
// the same size. Names stand at least a sixtieth of the screen tall.
class DisplayView
{
public:
    static constexpr qreal MinPen = 3;
    static constexpr qreal MinSide = 8;

    void setScale(qreal scale);
    // The screen's height in device pixels, which the least sizes follow.
    void setScreenHeight(qreal devicePixels);
    static constexpr qreal BaseScreenHeight = 1080;
    static constexpr qreal NameShare = 1.0 / 60;
    qreal scale() const { return m_scale; }
    void setScene(const std::vector<PlacedObject> &objects, const VersionChanges &changes, const QFont &baseFont,
                  const QColor &baseColour);

    // How many objects on the map found no room for their name.
    int labelsLeftOut() const { return m_leftOut; }
    // In device pixels: the names placed.
    const std::vector<Label> &labels() const { return m_labels; }
    // A box around what was drawn for an object, in device pixels.
    QRectF boxOf(const PlacedObject &object) const;

    // The picture, drawn anew only when the scene or the scale changed.
    const QImage &render();

private:
    void layOut();
    qreal penWidth() const;

    qreal m_scale = 1;
    qreal m_screenHeight = BaseScreenHeight;
    // How much larger than a 1080-pixel screen's the least sizes are.
    qreal grow() const { return std::max<qreal>(1, m_screenHeight / BaseScreenHeight); }
    std::vector<PlacedObject> m_objects;
    VersionChanges m_changes;
    QFont m_baseFont;
    QColor m_baseColour;
    std::vector<QRectF> m_boxes;
    std::vector<Label> m_labels;
    QFont m_labelFont;
    int m_leftOut = 0;
    QImage m_picture;
    bool m_drawn = false;
};
