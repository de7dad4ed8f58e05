#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QRect>

// How many pixels of the image, or of its part within, have exactly this colour.
int countPixels(const QImage &image, const QColor &colour);
int countPixels(const QImage &image, const QColor &colour, const QRect &within);
// The box of all pixels of one colour, or a null rect when there are none.
QRect boxOf(const QImage &image, const QColor &colour);
// The pages of the PDF file as grey pictures at dpi, rendered by poppler's
// pdftoppm into folder as prefix-N.png; none when it fails.
QList<QImage> pdfPages(const QString &file, int dpi, const QString &folder, const QString &prefix = QStringLiteral("page"));
