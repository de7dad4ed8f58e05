#pragma once

#include <QImage>
#include <QRgb>
#include <QtGlobal>

#include <vector>

// Pixel drawing on a Format_RGB32 picture, clipped to it. Boxes are given as
// left, top, right, bottom with the right and bottom edges excluded; a box
// whose corners come in reverse order is taken with its corners swapped.
// Coordinates are 64-bit so that any pair of 32-bit cell values is safe.
namespace raster {

void horizontalLine(QImage &image, qint64 row, qint64 from, qint64 to, QRgb colour);
void verticalLine(QImage &image, qint64 column, qint64 from, qint64 to, QRgb colour);
void rectangleOutline(QImage &image, qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb colour);
// The outline of the ellipse inscribed in the box. An empty box draws the
// single pixel at (left, top).
void ellipseOutline(QImage &image, qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb colour);

// Copies src onto dst pixel for pixel, in place when both have the same size and format.
void copyPicture(QImage &dst, const QImage &src);
// Copies one rectangle of src onto the same place of dst, clipped to both;
// both must have the same format.
void copyRect(QImage &dst, const QImage &src, const QRect &rect);
// The pixels of one column of image into pixels, one a row, and back again;
// a column off the image reads and writes nothing.
void readColumn(const QImage &image, qint64 column, std::vector<QRgb> &pixels);
void writeColumn(QImage &image, qint64 column, const std::vector<QRgb> &pixels);

} // namespace raster
