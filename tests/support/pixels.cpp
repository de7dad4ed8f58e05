/*
 * Measures pictures for the tests by exact colour, and turns a PDF into pictures by running
 * pdftoppm.
 */
#include "support/pixels.h"

#include <QDir>
#include <QProcess>

int countPixels(const QImage &image, const QColor &colour)
{
    return countPixels(image, colour, image.rect());
}

int countPixels(const QImage &image, const QColor &colour, const QRect &within)
{
    // Clipping keeps pixelColor inside the image; an area wholly outside it leaves an empty rect,
    // and the count is 0.
    const QRect part = within & image.rect();
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

QRect boxOf(const QImage &image, const QColor &colour)
{
    // Uniting a null rect with another gives the other: a first match at (5, 3) makes a box of 1
    // by 1, and a second at (8, 4) widens it to 4 by 2.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

QList<QImage> pdfPages(const QString &file, int dpi, const QString &folder, const QString &prefix)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), file, QDir(folder).filePath(prefix) });
    if (!render.waitForFinished() || render.exitStatus() != QProcess::NormalExit || render.exitCode() != 0)
        return {};
    QList<QImage> images;
    const QDir dir(folder);
    // Pages left in the folder under the same prefix by an earlier call would be listed too.
    for (const QString &name : dir.entryList({ prefix + QStringLiteral("-*.png") }, QDir::Files, QDir::Name))
        images << QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    return images;
}
