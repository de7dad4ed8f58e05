/*
 * Checks the drawing and copying calls of raster pixel by pixel on small white pictures. A test
 * starts from blank(), draws in black, then compares the list from inked() or the counts from
 * countPixels(). Boxes are half open: the left column and top row belong to them, the right and
 * bottom values lie one past them, and the expected pixels rest on that.
 */
#include "mapview/raster.h"
#include "support/pixels.h"

#include <QTest>

namespace {

// qRgb() sets alpha to 255, and pixel() reports the same alpha for Format_RGB32, so inked() can
// compare whole values.
const QRgb ink = qRgb(0, 0, 0);
const QRgb paper = qRgb(255, 255, 255);

QImage blank(int width = 40, int height = 30)
{
    // A new QImage holds uninitialised pixels, so the fill has to come before anything is drawn or
    // counted.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(paper);
    return image;
}

// The inked pixels as "x,y" texts, row by row.
QStringList inked(const QImage &image)
{
    QStringList points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink)
                points << QStringLiteral("%1,%2").arg(x).arg(y);
    return points;
}

} // namespace

// Pixel drawing clipped to the picture, whatever the cells hold.
class TestRaster : public QObject
{
    Q_OBJECT
private slots:
    void rectangle_data();
    void rectangle();
    void ellipseIsSymmetric_data();
    void ellipseIsSymmetric();
    void hugeBoxesStayOnThePicture();
    void copies();
};

void TestRaster::rectangle_data()
{
    QTest::addColumn<QList<qint64>>("box"); // left, top, right, bottom
    QTest::addColumn<QStringList>("pixels");
    QTest::newRow("2 by 2") << QList<qint64>{ 3, 4, 5, 6 } << QStringList{ "3,4", "4,4", "3,5", "4,5" };
    QTest::newRow("corners swapped") << QList<qint64>{ 5, 6, 3, 4 } << QStringList{ "3,4", "4,4", "3,5", "4,5" };
    // Columns and rows 0 to 2 are the box, so the one pixel inside the outline, 1,1, must stay
    // white.
    QTest::newRow("3 by 3, hollow")
            << QList<qint64>{ 0, 0, 3, 3 } << QStringList{ "0,0", "1,0", "2,0", "0,1", "2,1", "0,2", "1,2", "2,2" };
    QTest::newRow("empty") << QList<qint64>{ 3, 4, 3, 9 } << QStringList{};
    // The box covers columns -2 to 0. Column 0 is its right side, so that side shows in rows 0 and
    // 1 while the rest is cut off.
    QTest::newRow("over the left edge") << QList<qint64>{ -2, 0, 1, 2 } << QStringList{ "0,0", "0,1" };
}

void TestRaster::rectangle()
{
    QFETCH(QList<qint64>, box);
    QFETCH(QStringList, pixels);
    QImage image = blank();
    raster::rectangleOutline(image, box[0], box[1], box[2], box[3], ink);
    QCOMPARE(inked(image), pixels);
}

void TestRaster::ellipseIsSymmetric_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("circle, even") << 20 << 20;
    QTest::newRow("circle, odd") << 15 << 15;
    QTest::newRow("wide") << 30 << 9;
    QTest::newRow("one pixel high") << 12 << 1;
}

void TestRaster::ellipseIsSymmetric()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QImage image = blank();
    raster::ellipseOutline(image, 2, 3, 2 + width, 3 + height, ink);
    // The crop is exactly the half-open box, so equal ink counts in picture and crop prove that
    // nothing was drawn outside it.
    const QImage drawn = image.copy(2, 3, width, height);
    // Inside its box, touching every side of it, and mirrored either way.
    QCOMPARE(inked(image).size(), inked(drawn).size());
    QCOMPARE(drawn.mirrored(true, false), drawn);
    QCOMPARE(drawn.mirrored(false, true), drawn);
    QVERIFY(countPixels(drawn.copy(0, 0, width, 1), QColor(ink)) > 0);
    QVERIFY(countPixels(drawn.copy(0, 0, 1, height), QColor(ink)) > 0);
    QVERIFY(countPixels(drawn.copy(width - 1, 0, 1, height), QColor(ink)) > 0);
    QVERIFY(countPixels(drawn.copy(0, height - 1, width, 1), QColor(ink)) > 0);
    if (width == height)
        QCOMPARE(drawn.transformed(QTransform().rotate(90)), drawn);
}

void TestRaster::hugeBoxesStayOnThePicture()
{
    // The boxes 32-bit cells can make: clipped, never written past the picture.
    QImage image = blank();
    // The box is 4294967295 wide, more than a 32-bit int holds, so sizes must be worked out in 64
    // bits.
    raster::ellipseOutline(image, -2147483648LL, -2147483648LL, 2147483647LL, 2147483647LL, ink);
    raster::rectangleOutline(image, -4294967295LL, 10, 4294967295LL, 20, ink);
    // The ends are given right to left, and the row must still be filled across its 40 pixels.
    raster::horizontalLine(image, 5, 4294967295LL, -4294967295LL, ink);
    raster::verticalLine(image, 7, -4294967295LL, 4294967295LL, ink);
    QCOMPARE(countPixels(image.copy(0, 5, 40, 1), QColor(ink)), 40);
    QCOMPARE(countPixels(image.copy(7, 0, 1, 30), QColor(ink)), 30);
    QCOMPARE(countPixels(image.copy(0, 10, 40, 1), QColor(ink)), 40);
    // The bottom value 20 is exclusive, so the lower side lies in row 19.
    QCOMPARE(countPixels(image.copy(0, 19, 40, 1), QColor(ink)), 40);
}

void TestRaster::copies()
{
    QImage from = blank();
    raster::rectangleOutline(from, 0, 0, 40, 30, ink);
    QImage to = blank();
    // Columns -5 to 4 are asked for; clipping leaves 0 to 4, five pixels of the top side.
    raster::copyRect(to, from, QRect(-5, 0, 10, 1));
    QCOMPARE(inked(to), (QStringList{ "0,0", "1,0", "2,0", "3,0", "4,0" }));
    // Only column 39 is inside the picture, giving five pixels of the right side in rows 10 to 14,
    // and 5 + 5 = 10.
    raster::copyRect(to, from, QRect(39, 10, 5, 5));
    QCOMPARE(inked(to).size(), 10);
    // constBits() does not detach, so the address changes only if copyPicture() gives the picture
    // another buffer.
    const uchar *bits = to.constBits();
    raster::copyPicture(to, from);
    QCOMPARE(to, from);
    // In place when both pictures match.
    QCOMPARE(to.constBits(), bits);
    QImage other = blank(10, 10);
    raster::copyPicture(other, from);
    QCOMPARE(other, from);
}

QTEST_GUILESS_MAIN(TestRaster)
#include "tst_raster.moc"
