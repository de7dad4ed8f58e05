#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// How many pixels of the image, or of its part within, have exactly this colour.
int countPixels(const QImage &image, const QColor &colour);
int countPixels(const QImage &image, const QColor &colour, const QRect &within);
// The box of all pixels of one colour, or a null rect when there are none.
QRect boxOf(const QImage &image, const QColor &colour);
