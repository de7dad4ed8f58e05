/*
 * Finds a place for a name by trying spots around its object's box, nearest distance first, and
 * takes the first that fits. Room answers whether a spot or a leader is free; placeLabel records
 * nothing in it, so the caller must block the returned rectangle and add its leader before placing
 * the next name.
 */
#include "mapview/labelplacement.h"

#include <algorithm>
#include <cmath>

bool Room::isFree(const QRectF &rect) const
{
    if (!m_inside.contains(rect))
        return false;
    for (const QRectF &other : m_blocked)
        if (other.intersects(rect))
            return false;
    for (const QLineF &line : m_leaders)
        if (crosses(line, rect))
            return false;
    return true;
}

bool Room::leaderIsFree(const QLineF &line) const
{
    // Starts past the outlines, as a leader begins at the edge of its own object, whose blocked
    // box would stop it.
    for (size_t i = m_outlines; i < m_blocked.size(); ++i)
        if (crosses(line, m_blocked[i]))
            return false;
    return true;
}

bool Room::crosses(const QLineF &line, const QRectF &rect) const
{
    // Exactly, not by points along the line: a leader that clips a name's
    // corner crosses it as much as one through its middle.
    if (rect.contains(line.p1()) || rect.contains(line.p2()))
        return true;
    const QLineF sides[] = { { rect.topLeft(), rect.topRight() }, { rect.topRight(), rect.bottomRight() },
                             { rect.bottomRight(), rect.bottomLeft() }, { rect.bottomLeft(), rect.topLeft() } };
    for (const QLineF &side : sides)
        if (line.intersects(side, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

std::optional<Label> placeLabel(Room &room, const QRectF &box, const QString &text, QSizeF size, qreal farthest)
{
    // Must stay ascending, since the loop breaks at the first distance beyond farthest: a limit of
    // 5 tries 0.4, 1.5, 3 and 5.
    static const qreal distances[] = { 0.4, 1.5, 3, 5, 8, 12, 17, 23, 30, 40, 55 };
    const qreal unit = room.unit();
    const QPointF centre = box.center();
    const qreal halfWidth = box.width() / 2, halfHeight = box.height() / 2;
    for (const qreal units : distances) {
        if (units > farthest)
            break;
        const qreal distance = units * unit;
        const int directions = units < 2 ? 8 : 24;
        for (int k = 0; k < directions; ++k) {
            const qreal angle = 2 * M_PI * k / directions;
            const qreal dx = std::cos(angle), dy = -std::sin(angle);
            // How far the centre is from the box's edge this way: for a 20 x 10 box, 10 straight
            // right and about 7.1 at 45 degrees. 1e9 stands in where the ray runs parallel to a
            // side, avoiding a division by zero.
            const qreal toEdge = std::min(std::abs(dx) > 1e-9 ? halfWidth / std::abs(dx) : 1e9,
                                          std::abs(dy) > 1e-9 ? halfHeight / std::abs(dy) : 1e9);
            const QPointF edge = centre + QPointF(dx, dy) * toEdge;
            const QPointF anchor = centre + QPointF(dx, dy) * (toEdge + distance);
            // The name's near side meets the anchor; within 0.3 of an axis the name is centred
            // across it instead.
            const qreal left = dx > 0.3 ? anchor.x() : dx < -0.3 ? anchor.x() - size.width() : anchor.x() - size.width() / 2;
            const qreal top = dy > 0.3 ? anchor.y() : dy < -0.3 ? anchor.y() - size.height() : anchor.y() - size.height() / 2;
            const QRectF rect(QPointF(left, top), size);
            if (!room.isFree(rect.adjusted(-0.25 * unit, -0.25 * unit, 0.25 * unit, 0.25 * unit)))
                continue;
            Label label{ text, rect, std::nullopt };
            // Only the nearest distance, 0.4, does without a leader; the others run one to the
            // point of the name's rectangle closest to the edge.
            if (units > 1) {
                const QPointF end(std::clamp(edge.x(), rect.left(), rect.right()),
                                  std::clamp(edge.y(), rect.top(), rect.bottom()));
                const QLineF leader(edge, end);
                if (!room.leaderIsFree(leader))
                    continue;
                label.leader = leader;
            }
            return label;
        }
    }
    return std::nullopt;
}

