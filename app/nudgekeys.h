#pragma once

#include <QKeyEvent>
#include <QPoint>
#include <optional>

// Alt+arrows as a move of the table's current object, by 1 cm, and by 10
// with Alt+Shift: columns to the right and centimetres up, as the map's
// cursor keys go.
inline std::optional<QPoint> nudgeOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::AltModifier && modifiers != (Qt::AltModifier | Qt::ShiftModifier))
        return std::nullopt;
    const int step = modifiers & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        return QPoint(-step, 0);
    case Qt::Key_Right:
        return QPoint(step, 0);
    case Qt::Key_Up:
        return QPoint(0, step);
    case Qt::Key_Down:
        return QPoint(0, -step);
    default:
        return std::nullopt;
    }
}
