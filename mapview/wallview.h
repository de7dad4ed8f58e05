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
class WallView
{
public:
    static constexpr qreal MinPen = 3;
    static constexpr qreal MinSide = 8;

    void setScale(qreal scale);
    qreal scale() const { return m_scale; }
    void setScene(const std::vector<PlacedObject> &objects, const VersionChanges &changes, const QFont &baseFont,
                  const QColor &baseColour);

    // How many objects on the map found no room for their name.
    int labelsLeftOut() const { return m_leftOut; }
    // In device pixels: each object's box as drawn, in the scene's order,
    // and the names placed.
    const std::vector<QRectF> &objectBoxes() const { return m_boxes; }
    const std::vector<Label> &labels() const { return m_labels; }
    // A box around what was drawn for an object, in device pixels.
    QRectF boxOf(const PlacedObject &object) const;

    // The picture, drawn anew only when the scene or the scale changed.
    const QImage &render();

private:
    void layOut();
    qreal penWidth() const;

    qreal m_scale = 1;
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
