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
    for (qint64 row = from; row < to; ++row)
        reinterpret_cast<QRgb *>(image.scanLine(int(row)))[column] = colour;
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

    // The columns of the ellipse's outermost pixel on each side of a row,
    // taken at the row's centre line.
    auto extent = [&](qint64 row) {
        const double dy = (double(row) + 0.5 - cy) / b;
        const double xw = a * std::sqrt(std::max(0.0, 1 - dy * dy));
        qint64 l = qint64(std::floor(cx - xw));
        qint64 r = qint64(std::ceil(cx + xw)) - 1;
        l = std::max(l, left);
        r = std::min(r, right - 1);
        if (l > r)
            l = r = qint64(std::floor(cx));
        return std::make_pair(l, r);
    };

    // Only rows that lie on the picture are visited, so even a huge box costs
    // no more than the picture's height. Each row's extent is worked out once
    // and shared with its neighbours.
    const qint64 first = std::max<qint64>(top, 0);
    const qint64 last = std::min<qint64>(bottom, image.height()) - 1;
    if (first > last)
        return;
    auto above = extent(first - 1);
    auto current = extent(first);
    for (qint64 row = first; row <= last; ++row) {
        const auto below = extent(row + 1);
        const auto [l, r] = current;
        if (row == top || row == bottom - 1) {
            span(image, row, l, r, colour);
        } else {
            // Each side reaches inward to meet its neighbours, so the outline has no gaps.
            const qint64 leftEnd = std::max(l, std::max(above.first, below.first) - 1);
            const qint64 rightStart = std::min(r, std::min(above.second, below.second) + 1);
            span(image, row, l, leftEnd, colour);
            span(image, row, rightStart, r, colour);
        }
        above = current;
        current = below;
    }
}

void copyPicture(QImage &dst, const QImage &src)
{
    Q_ASSERT(dst.size() == src.size() && dst.format() == src.format());
    std::memcpy(dst.bits(), src.constBits(), size_t(src.sizeInBytes()));
}

} // namespace raster
