/*
 * Turns a scene of placed objects into a scaled picture in two stages. layOut works out the boxes,
 * the label font and the names' places; render paints from them and keeps the picture until
 * m_drawn is cleared. m_boxes runs parallel to m_objects, and the indexes in m_changes point into
 * both, so objects and changes must belong to the same scene. A new scale, screen height or set of
 * objects runs layOut at once, while painting waits for the next render.
 */
#include "mapview/displayview.h"

#include "mapview/fonts.h"
#include "mapview/mapstyle.h"
#include "mapview/outline.h"
#include "table/intconv.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Size = mapstyle::Size;
// A label's height on the map, in map pixels.
constexpr qreal LabelHeight = 13;
// How far a name may stand from its object, in units of half its height.
constexpr qreal NameDistance = 5;

} // namespace

void DisplayView::setScreenHeight(qreal devicePixels)
{
    // A height of zero or less is passed over, so grow() goes on from the last usable one.
    if (devicePixels <= 0 || devicePixels == m_screenHeight)
        return;
    m_screenHeight = devicePixels;
    layOut();
}

void DisplayView::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    layOut();
}

void DisplayView::setScene(const std::vector<PlacedObject> &objects, const VersionChanges &changes,
                        const QFont &baseFont, const QColor &baseColour)
{
    // The names stand where they stood unless the objects moved: a new
    // status or the marks' end only draws the picture again.
    const bool moved = objects != m_objects;
    m_objects = objects;
    m_changes = changes;
    m_baseFont = baseFont;
    m_baseColour = baseColour;
    // Cleared here too, as layOut is skipped when the objects stayed: new marks, font or colour
    // still need a repaint.
    m_drawn = false;
    if (moved)
        layOut();
}

qreal DisplayView::penWidth() const
{
    // One map pixel wide once that exceeds the least width: on a 2160-pixel screen the least is 6,
    // so scale 4 gives 6 and scale 7 gives 7.
    return std::max(MinPen * grow(), m_scale);
}

QRectF DisplayView::boxOf(const PlacedObject &object) const
{
    const qreal radius = object.kind == Kind::Rock ? qreal(half(object.r)) : CubeDiameter / 2;
    const qreal side = std::max(MinSide * grow(), 2 * std::abs(radius) * m_scale);
    // y counts up the track but pixels count down: with Size 800 and scale 2, y 240 lands at 1120.
    const QPointF centre(qreal(object.x) * m_scale, (Size - qreal(object.y)) * m_scale);
    return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void DisplayView::layOut()
{
    m_drawn = false;
    m_boxes.clear();
    m_labels.clear();
    m_leftOut = 0;
    const qreal side = Size * m_scale;
    // Names as tall in ink (capital letters) as a sixtieth of the screen.
    const QFont probe = sansFont(100);
    // A font's pixel size is more than its capitals' height, so their share is measured at 100
    // pixels: at 0.7, a 1080-pixel screen needs 18 / 0.7, rounded up to 26. A share of zero leaves
    // the choice to the other two sizes.
    const qreal capShare = QFontMetricsF(probe).capHeight() / 100;
    const int forScreen = capShare > 0 ? int(std::ceil(m_screenHeight * NameShare / capShare)) : 0;
    m_labelFont = sansFont(std::max({ qRound(10 * grow()), qRound(LabelHeight * m_scale), forScreen }));
    const QFontMetricsF metrics(m_labelFont);
    Room room(QRectF(0, 0, side, side), metrics.height() / 2);
    const qreal pen = penWidth();
    for (const PlacedObject &object : m_objects) {
        m_boxes.push_back(boxOf(object));
        // All outlines are blocked before the first name is placed, so that no name covers an
        // object later in the list.
        room.block(m_boxes.back().adjusted(-pen, -pen, pen, pen));
    }
    room.outlinesDone();
    for (size_t i = 0; i < m_objects.size(); ++i) {
        // What lies off the map has nothing on the screen to stand beside.
        if (!m_boxes[i].intersects(QRectF(0, 0, side, side)))
            continue;
        const QString &name = m_objects[i].name;
        const QRectF box = m_boxes[i].adjusted(-pen / 2, -pen / 2, pen / 2, pen / 2);
        const std::optional<Label> label
                = placeLabel(room, box, name, QSizeF(metrics.horizontalAdvance(name), metrics.height()), NameDistance);
        if (!label) {
            ++m_leftOut;
            continue;
        }
        // Objects earlier in the list get the first choice of place; later names and leaders must
        // keep clear of this one.
        room.block(label->rect);
        if (label->leader)
            room.addLeader(*label->leader);
        m_labels.push_back(*label);
    }
}

const QImage &DisplayView::render()
{
    if (m_drawn)
        return m_picture;
    m_drawn = true;
    QImage image;
    QPainter painter;
    mapstyle::beginSmoothTrack(image, painter, m_scale, m_baseFont, m_baseColour, QFontMetrics(m_baseFont));
    const qreal pen = penWidth();
    // Where things were, under what is there now.
    QPen ghost(mapstyle::changeColour(), pen, Qt::DashLine);
    // Square caps, Qt's default, would lengthen the dashes and narrow the gaps.
    ghost.setCapStyle(Qt::FlatCap);
    painter.setPen(ghost);
    painter.setBrush(Qt::NoBrush);
    for (const PlacedObject &object : m_changes.removed)
        paintShape(painter, shapeOf(object.kind), boxOf(object));
    for (const auto &[was, index] : m_changes.moved)
        paintShape(painter, shapeOf(was.kind), boxOf(was));
    // Each ghost says whose it is, under it.
    painter.setFont(m_labelFont);
    const auto ghostName = [&](const PlacedObject &object) {
        const QRectF box = boxOf(object);
        const QFontMetricsF metrics(m_labelFont);
        painter.drawText(QRectF(box.center().x() - metrics.horizontalAdvance(object.name) / 2, box.bottom() + pen,
                                metrics.horizontalAdvance(object.name) + 1, metrics.height()),
                         Qt::AlignCenter, object.name);
    };
    painter.setPen(QPen(mapstyle::changeColour(), 1));
    for (const PlacedObject &object : m_changes.removed)
        ghostName(object);
    // A ghost is named only if its place changed: a rock resized where it stands keeps its x and
    // y, so it gets the dashed outline without a second copy of its name.
    for (const auto &[was, index] : m_changes.moved)
        if (!was.sameShape(m_objects[size_t(index)]) && (was.x != m_objects[size_t(index)].x || was.y != m_objects[size_t(index)].y))
            ghostName(was);
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const Kind kind = m_objects[i].kind;
        const QColor colour = kind == Kind::Rock ? mapstyle::rockColour() : mapstyle::displayCubeColour();
        painter.setPen(QPen(colour, pen));
        painter.setBrush(kind == Kind::Rock ? QBrush(Qt::NoBrush) : QBrush(colour));
        paintShape(painter, shapeOf(kind), m_boxes[i]);
    }
    // A ring around each object the version added, moved or resized.
    painter.setPen(QPen(mapstyle::changeColour(), pen));
    painter.setBrush(Qt::NoBrush);
    const auto ring = [&](int index) {
        const QRectF box = m_boxes[size_t(index)];
        // Half the diagonal takes in the box's corners, and two pens more keep the ring off the
        // outline: an 8 x 8 box with pen 3 gets about 5.7 + 6 = 11.7.
        const qreal radius = std::hypot(box.width(), box.height()) / 2 + 2 * pen;
        paintShape(painter, Outline::Circle, QRectF(box.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)));
    };
    for (const int index : m_changes.added)
        ring(index);
    for (const auto &[was, index] : m_changes.moved)
        ring(index);
    painter.setFont(m_labelFont);
    for (const Label &label : m_labels) {
        painter.setPen(QPen(m_baseColour, 1));
        if (label.leader)
            painter.drawLine(*label.leader);
        painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
    // The painter has to let go of the image before it is moved into m_picture.
    painter.end();
    m_picture = std::move(image);
    return m_picture;
}
