/*
 * Writes the base names onto a picture of the map and starts the scaled pictures. beginSmoothTrack
 * sets up image and painter, then paintSmoothBaseNames chooses font and pen and leaves the
 * positions to paintBaseNames. That one takes metrics apart from the painter's font, so the
 * baseline doesn't depend on the font drawn.
 */
#include "mapview/mapstyle.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mapstyle {

QPen outlinePen(Kind kind, qreal penWidth)
{
    return QPen(colourOf(kind), penWidth);
}

void paintBaseNames(QPainter &painter, const QFontMetrics &metrics)
{
    const QString alfa = QStringLiteral("ALFA MARSBÁZIS");
    const QString beta = QStringLiteral("BÉTA MARSBÁZIS");
    // The text's top is its character cell's: accents such as the one on É
    // may rise above the font's ascent, so the baseline leaves room for them.
    const int above = std::max({ metrics.ascent(), -metrics.tightBoundingRect(alfa).top(),
                                 -metrics.tightBoundingRect(beta).top() });
    // drawText takes the baseline: with an ascent of 15 and accents reaching 17, above is 17 and
    // the baseline lies at 797.
    painter.drawText(QPoint(0, 780 + above), alfa);
    painter.drawText(QPoint(700, 780 + above), beta);
}

void paintSmoothBaseNames(QPainter &painter, const QFont &font, const QColor &colour, const QFontMetrics &metrics)
{
    QFont smooth = font;
    smooth.setStyleStrategy(QFont::PreferAntialias);
    smooth.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(smooth);
    painter.setPen(colour);
    paintBaseNames(painter, metrics);
}

void beginSmoothTrack(QImage &image, QPainter &painter, qreal scale, const QFont &font, const QColor &colour,
                      const QFontMetrics &metrics)
{
    // Rounded up, so a side of 1000.4 gets 1001 pixels and its last part isn't cut off.
    const int side = int(std::ceil(Size * scale));
    image = QImage(side, side, QImage::Format_RGB32);
    image.fill(sand());
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!font.family().isEmpty()) {
        // Keeps scale, font and pen to the names; the render hints, set before, stay on for the
        // caller.
        painter.save();
        painter.scale(scale, scale);
        paintSmoothBaseNames(painter, font, colour, metrics);
        painter.restore();
    }
}

} // namespace mapstyle
