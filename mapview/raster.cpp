#include "mapview/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace raster {

namespace {

// Fills columns from..to of one row, both included.
void span(QImage &image, qint64 row, qint64 from, qint64 to, QRgb colour)
{
    if (row < 0 || row >= image.height())
        return;
    from = std::max<qint64>(from, 0);
    to = std::min<qint64>(to, image.width() - 1);
    if (from > to)
        return;
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(row)));
    std::fill(line + from, line + to + 1, colour);
}

void normalise(qint64 &a, qint64 &b)
{
    if (a > b)
        std::swap(a, b);
}

} // namespace

void horizontalLine(QImage &image, qint64 row, qint64 from, qint64 to, QRgb colour)
{
    normalise(from, to);
    span(image, row, from, to - 1, colour);
}

void verticalLine(QImage &image, qint64 column, qint64 from, qint64 to, QRgb colour)
{
    normalise(from, to);
    if (column < 0 || column >= image.width())
        return;
    from = std::max<qint64>(from, 0);
    to = std::min<qint64>(to, image.height());
    if (from >= to)
        return;
    // One detach for the whole line, not one per row.
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (qint64 row = from; row < to; ++row)
        reinterpret_cast<QRgb *>(bits + row * stride)[column] = colour;
}

void rectangleOutline(QImage &image, qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb colour)
{
    normalise(left, right);
    normalise(top, bottom);
    if (left == right || top == bottom)
        return;
    horizontalLine(image, top, left, right, colour);
    horizontalLine(image, bottom - 1, left, right, colour);
    verticalLine(image, left, top, bottom, colour);
    verticalLine(image, right - 1, top, bottom, colour);
}

void ellipseOutline(QImage &image, qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb colour)
{
    normalise(left, right);
    normalise(top, bottom);
    if (left == right || top == bottom) {
        span(image, top, left, left, colour);
        return;
    }

    const double cx = (double(left) + double(right)) / 2;
    const double cy = (double(top) + double(bottom)) / 2;
    const double a = double(right - left) / 2;
    const double b = double(bottom - top) / 2;

    // The outermost pixels of the ellipse across one line: taken at the line's
    // centre, the same way for rows and for columns, so that the outline looks
    // the same turned by 90 degrees and mirrored either way.
    auto extent = [](qint64 line, double centre, double radius, double centreAcross, double radiusAcross,
                     qint64 first, qint64 last) {
        const double d = (double(line) + 0.5 - centre) / radius;
        const double w = radiusAcross * std::sqrt(std::max(0.0, 1 - d * d));
        qint64 lo = qint64(std::floor(centreAcross - w));
        qint64 hi = qint64(std::ceil(centreAcross + w)) - 1;
        lo = std::max(lo, first);
        hi = std::min(hi, last);
        if (lo > hi)
            lo = hi = qint64(std::floor(centreAcross));
        return std::make_pair(lo, hi);
    };

    // The two ends of every row draw the steep parts, the two ends of every
    // column the flat ones; together they close the outline. Only lines that
    // lie on the picture are visited, so even a huge box costs no more than
    // the picture's size.
    for (qint64 row = std::max<qint64>(top, 0), end = std::min<qint64>(bottom, image.height()); row < end; ++row) {
        const auto [l, r] = extent(row, cy, b, cx, a, left, right - 1);
        span(image, row, l, l, colour);
        span(image, row, r, r, colour);
    }
    for (qint64 column = std::max<qint64>(left, 0), end = std::min<qint64>(right, image.width()); column < end;
         ++column) {
        const auto [t, u] = extent(column, cx, a, cy, b, top, bottom - 1);
        span(image, t, column, column, colour);
        span(image, u, column, column, colour);
    }
}

void copyPicture(QImage &dst, const QImage &src)
{
    // The map's pictures always match; anything else takes a copy instead of
    // writing past the end of dst.
    if (dst.size() != src.size() || dst.format() != src.format() || dst.bytesPerLine() != src.bytesPerLine()) {
        dst = src.copy();
        return;
    }
    std::memcpy(dst.bits(), src.constBits(), size_t(src.sizeInBytes()));
}

void copyRect(QImage &dst, const QImage &src, const QRect &rect)
{
    const QRect area = rect & dst.rect() & src.rect();
    if (area.isEmpty() || dst.format() != src.format() || dst.depth() != 32)
        return;
    uchar *to = dst.bits();
    const uchar *from = src.constBits();
    const qsizetype toStride = dst.bytesPerLine();
    const qsizetype fromStride = src.bytesPerLine();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto *out = reinterpret_cast<QRgb *>(to + row * toStride) + area.left();
        const auto *in = reinterpret_cast<const QRgb *>(from + row * fromStride) + area.left();
        // A column is one pixel a row: a call to memcpy for each costs more than the copy.
        if (area.width() == 1)
            *out = *in;
        else
            std::memcpy(out, in, size_t(area.width()) * sizeof(QRgb));
    }
}

void readColumn(const QImage &image, qint64 column, std::vector<QRgb> &pixels)
{
    pixels.clear();
    if (column < 0 || column >= image.width() || image.depth() != 32)
        return;
    pixels.resize(size_t(image.height()));
    const uchar *bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (size_t row = 0; row < pixels.size(); ++row)
        pixels[row] = reinterpret_cast<const QRgb *>(bits + qsizetype(row) * stride)[column];
}

void writeColumn(QImage &image, qint64 column, const std::vector<QRgb> &pixels)
{
    if (column < 0 || column >= image.width() || image.depth() != 32 || pixels.size() != size_t(image.height()))
        return;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (size_t row = 0; row < pixels.size(); ++row)
        reinterpret_cast<QRgb *>(bits + qsizetype(row) * stride)[column] = pixels[row];
}

} // namespace raster
