#pragma once

#include <QColor>
#include <QSize>
#include <vector>

// The window's controls as they are laid out: left and top in the client
// area (BitBtn3's in its frame), width and height (none for a label, which
// sizes itself to its text), font height in pixels, text and text colour
// (none: the window-text colour).
struct Place
{
    const char *name;
    int left, top, width, height, pixels;
    const char *text;
    QColor colour;
};

namespace formlayout {

constexpr int ClientWidth = 1145;
constexpr int ClientHeight = 841;
constexpr int MapLeft = 15;
constexpr int MapTop = 15;
// The view's zoom steps, as image programs offer them.
constexpr qreal ZoomSteps[] = { 0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.25, 1.5, 2 };

const std::vector<Place> &places();

// The largest zoom step up to largest at which the layout fits room, or
// the smallest step when none does.
qreal fittingZoom(QSize room, qreal largest);
// The zoom steps away from zoom, within the steps.
qreal steppedZoom(qreal zoom, int steps);

} // namespace formlayout
