#pragma once

#include "table/objecttable.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>

class QFontMetrics;
class QPainter;

// How the map looks wherever it is drawn (the window's picture, its smooth
// view, SVG, the builders' sheet): its colours, the base names and the pens.
namespace mapstyle {

constexpr int Size = TrackSize;

inline QColor sand() { return QColor(255, 190, 105); }
inline QColor rockColour() { return QColor(0, 0, 0); }
inline QColor cubeColour() { return QColor(128, 128, 128); }
inline QColor crosshairColour() { return QColor(255, 0, 0); }
inline QColor colourOf(Kind kind) { return kind == Kind::Rock ? rockColour() : cubeColour(); }
// The display's e-cubes are filled, dark enough to stand out from the sand
// at 5.6 : 1; what a new version changed is marked in a colour of its own.
inline QColor displayCubeColour() { return QColor(64, 64, 64); }
inline QColor changeColour() { return QColor(150, 0, 150); }
// The frame around the table's current row's object.
inline QColor markColour() { return QColor(0, 120, 255); }

// An outline of an object of kind, penWidth wide.
QPen outlinePen(Kind kind, qreal penWidth);

// Paints the two base names at their places on the map with the painter's
// font and pen; metrics, of the map picture's own font, set the baseline.
void paintBaseNames(QPainter &painter, const QFontMetrics &metrics);
// The same, drawn smooth at whatever scale the painter has, in font and colour.
void paintSmoothBaseNames(QPainter &painter, const QFont &font, const QColor &colour, const QFontMetrics &metrics);
// What every scaled picture of the map starts from: image made sand at
// scale, with the base names drawn smooth (none while font has no family),
// and painter begun on it, smooth and unscaled.
void beginSmoothTrack(QImage &image, QPainter &painter, qreal scale, const QFont &font, const QColor &colour,
                      const QFontMetrics &metrics);

} // namespace mapstyle
