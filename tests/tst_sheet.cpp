#include "mapview/sheet.h"
#include "support/files.h"
#include "support/maps.h"
#include "table/mapfile.h"
#include "table/objecttable.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The A4 sheet's track: its square's left and top edge and its side, in mm.
constexpr qreal FieldLeft = 25, FieldTop = 25, FieldSide = 170, BottomMargin = 15;

// The pages of a PDF as pictures at dpi, through poppler's pdftoppm.
QList<QImage> pages(const QByteArray &pdf, int dpi, const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("sheet.pdf"));
    writeAll(file, pdf);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), file, QDir(folder).filePath(QStringLiteral("page")) });
    if (!render.waitForFinished() || render.exitCode() != 0)
        return {};
    QList<QImage> images;
    QDir dir(folder);
    for (const QString &name : dir.entryList({ QStringLiteral("page-*.png") }, QDir::Files, QDir::Name))
        images << QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    return images;
}

// The darkest grey within radius pixels of the map point (x, y), in cm, on the track page.
int darkest(const QImage &page, int dpi, qreal x, qreal y, int radius)
{
    const qreal perMm = dpi / 25.4;
    const qreal perCm = FieldSide / 800;
    const QPoint at(qRound((FieldLeft + x * perCm) * perMm), qRound((FieldTop + FieldSide - y * perCm) * perMm));
    int least = 255;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            least = std::min(least, qGray(page.pixel(at + QPoint(dx, dy))));
    return least;
}

} // namespace

// The builders' sheet, looked at as printed: the objects' outlines to
// scale, and the table within the page's margins.
class TestSheet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void outlinesToScale();
    void tableKeepsToTheMargins();
};

void TestSheet::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("needs pdftoppm (scripts/setup test installs poppler-utils)");
}

void TestSheet::outlinesToScale()
{
    MemoryTable table;
    table.setRows({ { "szikla 1", "430", "430", "100" }, { "e-kocka 1", "630", "230", "4" } });
    QTemporaryDir dir;
    const int dpi = 300;
    const QList<QImage> images = pages(buildersSheet(table, QStringLiteral("map.bin"), SheetOptions()), dpi, dir.path());
    QCOMPARE(images.size(), 2);
    const QImage &track = images[0];
    // The rock reaches half its diameter from its centre, and no further.
    QVERIFY(darkest(track, dpi, 430, 480, 3) < 100);
    QVERIFY(darkest(track, dpi, 430, 380, 3) < 100);
    QVERIFY(darkest(track, dpi, 430, 455, 3) > 200);
    QVERIFY(darkest(track, dpi, 430, 530, 3) > 200);
    // The e-cube is a 4 cm square, every side of it.
    for (const QPointF side : { QPointF(628, 230), QPointF(632, 230), QPointF(630, 228), QPointF(630, 232) })
        QVERIFY2(darkest(track, dpi, side.x(), side.y(), 2) < 200, qPrintable(QStringLiteral("%1, %2").arg(side.x()).arg(side.y())));
    QVERIFY(darkest(track, dpi, 630, 230, 1) > 200);
    QVERIFY(darkest(track, dpi, 630, 224, 2) > 200);
}

void TestSheet::tableKeepsToTheMargins()
{
    MemoryTable table;
    mapfile::fillTable(table, fullMapRecords());
    QTemporaryDir dir;
    const int dpi = 72;
    const QList<QImage> images = pages(buildersSheet(table, QStringLiteral("map.bin"), SheetOptions()), dpi, dir.path());
    QVERIFY(images.size() > 2);
    const int margin = qFloor(BottomMargin * dpi / 25.4);
    for (int page = 1; page < images.size(); ++page) {
        const QImage &image = images[page];
        int lowest = 255;
        for (int y = image.height() - margin; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lowest = std::min(lowest, qGray(image.pixel(x, y)));
        QVERIFY2(lowest > 250, qPrintable(QStringLiteral("page %1").arg(page + 1)));
    }
}

QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
