#pragma once

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

// Where the names of objects stand beside them, on the builders' sheet and
// on the display alike. Lengths are in units of the drawing's own: a
// millimetre of paper on the sheet, a fifth of a label's height elsewhere.

// What a label may not cover, and where it must stay.
class Room
{
public:
    // unit: the drawing's length of one unit.
    explicit Room(const QRectF &inside, qreal unit = 1) : m_inside(inside), m_unit(unit) {}

    qreal unit() const { return m_unit; }
    void block(const QRectF &rect) { m_blocked.push_back(rect); }
    bool isFree(const QRectF &rect) const;
    bool leaderIsFree(const QLineF &line) const;
    // The outlines come first; what is blocked after them is labels.
    void outlinesDone() { m_outlines = m_blocked.size(); }
    void addLeader(const QLineF &line) { m_leaders.push_back(line); }

private:
    bool crosses(const QLineF &line, const QRectF &rect) const;

    QRectF m_inside;
    qreal m_unit;
    std::vector<QRectF> m_blocked;
    std::vector<QLineF> m_leaders;
    size_t m_outlines = 0;
};

struct Label
{
    QString text;
    QRectF rect;
    std::optional<QLineF> leader;
};

// A place for a label of size next to box: in the free room around it,
// nearest first, at most farthest units away, with a leader line once it
// stands away from the box.
std::optional<Label> placeLabel(Room &room, const QRectF &box, const QString &text, QSizeF size, qreal farthest);
