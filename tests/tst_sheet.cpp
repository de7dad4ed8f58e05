#include "mapview/sheet.h"
#include "support/files.h"
#include "support/maps.h"
#include "support/pixels.h"
#include "table/mapfile.h"
#include "table/mapformat.h"
#include "table/failure.h"
#include "table/objecttable.h"

#include <QDir>
#include <QPrinter>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <tuple>

namespace {

// The A4 sheet's track at 1:50: its square's left and top edge and its
// side, in mm, and the page's margin.
constexpr qreal FieldLeft = 20, FieldTop = 26, FieldSide = 160, BottomMargin = 10;

// The pages of a PDF as pictures at dpi, through poppler's pdftoppm.
QList<QImage> pages(const QByteArray &pdf, int dpi, const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("sheet.pdf"));
    writeAll(file, pdf);
    return pdfPages(file, dpi, folder);
}

// The darkest grey within radius pixels of the map point (x, y), in cm, on the track page.
int darkest(const QImage &page, int dpi, qreal x, qreal y, int radius)
{
    const qreal perMm = dpi / 25.4;
    const qreal perCm = FieldSide / 800;
    // The map's y grows upwards and the picture's downwards, so y is measured from the field's
    // bottom edge. With 0.2 mm a centimetre, the point (430, 480) is 106 mm across and 90 mm down,
    // at 300 dpi pixel (1252, 1063).
    const QPoint at(qRound((FieldLeft + x * perCm) * perMm), qRound((FieldTop + FieldSide - y * perCm) * perMm));
    int least = 255;
    // The area searched is a square, 7 by 7 pixels for radius 3, and has to lie on the page, since
    // pixel() needs valid coordinates.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            least = std::min(least, qGray(page.pixel(at + QPoint(dx, dy))));
    return least;
}

struct Word
{
    QString text;
    QRectF box; // in points
};

struct Page
{
    QSizeF size; // in points
    QVector<Word> words;
};

// Every word of a PDF with its box, as poppler's pdftotext -bbox gives them.
QVector<Page> wordsOf(const QByteArray &pdf, const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("words.pdf"));
    writeAll(file, pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    if (!text.waitForFinished() || text.exitCode() != 0)
        return {};
    QVector<Page> pages;
    QXmlStreamReader xml(text.readAllStandardOutput());
    // atEnd() is also true after an XML error, so broken output ends the loop with the words read
    // so far.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Taken before readElementText() below, which moves the reader on to the word's end tag.
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            pages.append({ QSizeF(a.value("width").toDouble(), a.value("height").toDouble()), {} });
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()),
                             QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()));
            // A page's element opens before those of its words, so a word belongs to the last page
            // appended.
            pages.last().words.append({ xml.readElementText(), box });
        }
    }
    return pages;
}

// The lengths, in millimetres, of the horizontal black lines from shortest
// to longest millimetres on the first page, as pdftoppm renders it at 10
// pixels a millimetre; each line counted once, however thick.
QList<qreal> blackLinesOf(const QByteArray &pdf, const QString &folder, qreal shortest, qreal longest)
{
    const QString file = QDir(folder).filePath(QStringLiteral("lines.pdf"));
    writeAll(file, pdf);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-gray"), QStringLiteral("-singlefile"), file,
                                               QDir(folder).filePath(QStringLiteral("lines")) });
    if (!render.waitForFinished() || render.exitCode() != 0)
        return {};
    const QImage page(QDir(folder).filePath(QStringLiteral("lines.pgm")));
    QList<qreal> lines;
    // The last row that counted. At the start it looks like the row before row 0, so the test for
    // an empty list below is what keeps lines.last() from being called with nothing in it.
    int previous = -1;
    for (int y = 0; y < page.height(); ++y) {
        int longestRun = 0;
        for (int x = 0, run = 0; x < page.width(); ++x) {
            // A lighter pixel ends the run, and only the row's longest run is kept: 1000 dark
            // pixels on end make 100 mm, and two lines side by side give one length.
            run = qGray(page.pixel(x, y)) < 60 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        const qreal mm = longestRun / 10.0;
        const bool counts = mm >= shortest && mm <= longest;
        // A thick line's rows after its first are the same line.
        if (counts && (lines.isEmpty() || previous != y - 1))
            lines.append(mm);
        else if (counts)
            lines.last() = std::max(lines.last(), mm);
        // Moves on with every counting row: a line on rows 50 to 54 adds one entry, and one at row
        // 56 adds another.
        if (counts)
            previous = y;
    }
    return lines;
}

// Blanks separate the words but do not enclose them; callers add one at each end, so that a search
// for " szikla 1 " finds it at either end of the page and does not take "szikla 12" for it.
QString joined(const Page &page)
{
    QStringList texts;
    for (const Word &word : page.words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

MemoryTable tableOf(const QVector<QStringList> &rows)
{
    MemoryTable table;
    table.setRows(rows);
    return table;
}

// Thirty rocks inside one square metre.
QVector<QStringList> clusteredRows()
{
    QVector<QStringList> rows;
    quint32 seed = 7;
    const auto next = [&](int range) {
        seed = seed * 1103515245 + 12345;
        return int((seed >> 16) % range);
    };
    // x and y fall in 300 to 399 and R is 10, 15, 20 or 25. The seed is fixed and braces evaluate
    // their items from left to right, so every run gets the same rocks.
    for (int i = 1; i <= 30; ++i)
        rows.append({ QStringLiteral("szikla %1").arg(i), QString::number(300 + next(100)),
                      QString::number(300 + next(100)), QString::number(10 + 5 * next(4)) });
    return rows;
}

// Rocks at the four corners, e-cubes along the middle, the last at x = 760.
QVector<QStringList> edgeRows()
{
    QVector<QStringList> rows = { { "szikla 1", "5", "5", "30" }, { "szikla 2", "795", "5", "30" },
                                  { "szikla 3", "5", "795", "30" }, { "szikla 4", "795", "795", "30" } };
    for (int i = 1; i <= 10; ++i)
        rows.append({ QStringLiteral("e-kocka %1").arg(i), QString::number(i == 10 ? 760 : 100 + 70 * (i - 1)), "400", "4" });
    return rows;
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
    void sheetAsTheBuildersReadIt_data();
    void sheetAsTheBuildersReadIt();
    void scales_data();
    void scales();
    void aPrinterGetsTheSamePages_data();
    void aPrinterGetsTheSamePages();
    void ticksEveryTenCentimetres();
    void distancesFromTheCorners();
};

// Qt Test calls this before every test function and data row, so missing tools show as skips and
// not as failures of the sheet.
void TestSheet::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("needs pdftoppm and pdftotext (scripts/setup test installs poppler-utils)");
}

void TestSheet::outlinesToScale()
{
    // R is a diameter: the rock spans 380 to 480 and the cube 628 to 632 in x. At 300 dpi a map
    // centimetre is about 2.4 pixels and the cube's side about 9, so the search radii have to stay
    // small enough to tell a side from the middle.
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
    // The sides are almost 5 pixels from the centre, so a radius of 1 stays clear of them.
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
    // 10 mm at 72 dpi is 28.3 pixels; rounding down to 28 leaves out the row that the margin's
    // edge cuts.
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

void TestSheet::sheetAsTheBuildersReadIt_data()
{
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QStringList>("offTrack");
    QVector<QStringList> full;
    {
        MemoryTable table;
        mapfile::fillTable(table, fullMapRecords());
        table.forEachEntry([&](int row, const QString &name) {
            full.append({ name, table.cell(ObjectTable::X, row), table.cell(ObjectTable::Y, row),
                          table.cell(ObjectTable::R, row) });
        });
    }
    QStringList fullOff;
    // A centre at exactly 800 still counts as on the track; text that is no number would read as 0
    // here.
    for (const QStringList &row : full)
        if (row[1].toInt() > 800 || row[2].toInt() > 800)
            fullOff << QStringLiteral("%1 (%2, %3)").arg(row[0], row[1], row[2]);
    const QVector<QStringList> off = { { "szikla 1", "900", "10", "40" }, { "szikla 2", "400", "400", "50" } };
    // The scale is an expectation, not a setting: the test leaves options.scale alone, so these
    // are the scales the sheet has to take by itself on each paper.
    for (const auto &[paper, name, scale] : { std::tuple{ QPageSize::A4, "A4", 50 }, std::tuple{ QPageSize::A3, "A3", 40 } }) {
        QTest::addRow("clustered, %s", name) << clusteredRows() << int(paper) << scale << QStringList();
        QTest::addRow("edges, %s", name) << edgeRows() << int(paper) << scale << QStringList();
        QTest::addRow("off the track, %s", name) << off << int(paper) << scale << QStringList{ "szikla 1 (900, 10)" };
        QTest::addRow("full, %s", name) << full << int(paper) << scale << fullOff;
    }
}

void TestSheet::sheetAsTheBuildersReadIt()
{
    QFETCH(QVector<QStringList>, rows);
    QFETCH(int, paper);
    QFETCH(int, scale);
    QFETCH(QStringList, offTrack);
    SheetOptions options;
    options.paper = QPageSize::PageSizeId(paper);
    options.printed = QDate(2026, 12, 21);
    QTemporaryDir dir;
    const QVector<Page> pages = wordsOf(buildersSheet(tableOf(rows), QStringLiteral("palya.bin"), options), dir.path());
    QVERIFY(!pages.isEmpty());
    const Page &map = pages[0];

    // No word on any page covers another, and none leaves the page.
    for (const Page &page : pages) {
        for (int i = 0; i < page.words.size(); ++i) {
            const Word &word = page.words[i];
            QVERIFY2(QRectF(QPointF(0, 0), page.size).contains(word.box), qPrintable(word.text));
            for (int j = i + 1; j < page.words.size(); ++j) {
                const QRectF common = word.box.intersected(page.words[j].box);
                QVERIFY2(common.width() < 0.05 || common.height() < 0.05,
                         qPrintable(QStringLiteral("'%1' and '%2'").arg(word.text, page.words[j].text)));
            }
        }
    }
    // Every object is on it, labelled, numbered and listed, or listed off
    // the track, on the map page and the list's pages after it.
    QString text = QLatin1Char(' ') + joined(map) + QLatin1Char(' ');
    for (int i = 1; i < pages.size() && !joined(pages[i]).startsWith(QLatin1String("Objektum")); ++i)
        text += joined(pages[i]) + QLatin1Char(' ');
    for (const QStringList &row : rows)
        QVERIFY2(text.contains(QLatin1Char(' ') + row[0] + QLatin1Char(' ')), qPrintable(row[0]));
    QCOMPARE(text.contains(QStringLiteral(" A pályán kívül ")), !offTrack.isEmpty());
    for (const QString &line : offTrack)
        QVERIFY2(text.contains(QLatin1Char(' ') + line + QLatin1Char(' ')), qPrintable(line));

    // The stated scale is the one drawn: 800 cm between the first and last
    // metre label below the track, labelled in centimetres.
    QVERIFY2(text.contains(QStringLiteral(" Méretarány 1:%1 ").arg(scale)), qPrintable(text.left(200)));
    QMap<int, QVector<const Word *>> rowsOfLabels;
    for (int i = 0; i < map.words.size(); ++i) {
        bool number = false;
        const int value = map.words[i].text.toInt(&number);
        if (number && value % 100 == 0 && value <= 800)
            rowsOfLabels[qRound(map.words[i].box.top())].append(&map.words[i]);
    }
    const QVector<const Word *> *axis = nullptr;
    for (const auto &labels : rowsOfLabels)
        if (labels.size() == 9)
            axis = &labels;
    QVERIFY(axis);
    qreal first = 1e9, last = -1e9;
    for (const Word *label : *axis) {
        first = std::min(first, label->box.center().x());
        last = std::max(last, label->box.center().x());
    }
    const qreal drawn = (last - first) * 25.4 / 72;
    const qreal stated = 8000.0 / scale;
    QVERIFY2(std::abs(drawn - stated) <= stated * 0.01, qPrintable(QStringLiteral("%1 mm").arg(drawn)));
    QVERIFY(text.contains(QStringLiteral("100 %")));
    // Which corner is which: the bases where the map has them, the origin
    // and the far corner, and how X and Y are measured.
    for (const char *words : { " ALFA MARSBÁZIS ", " BÉTA MARSBÁZIS ", " 0,0 ", " 800,800 ",
                               " X →: cm a bal széltől jobbra; Y ↑: cm az alsó széltől felfelé; " })
        QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    const auto wordAt = [&](const QString &word) {
        for (const Word &candidate : map.words)
            if (candidate.text == word)
                return candidate.box;
        return QRectF();
    };
    const QRectF alfa = wordAt(QStringLiteral("ALFA")), beta = wordAt(QStringLiteral("BÉTA"));
    const QRectF origin = wordAt(QStringLiteral("0,0")), far = wordAt(QStringLiteral("800,800"));
    QVERIFY(alfa.center().x() < beta.center().x() && std::abs(alfa.center().y() - beta.center().y()) < 1);
    QVERIFY(origin.center().x() < alfa.center().x() && origin.center().y() < alfa.center().y());
    QVERIFY(far.center().x() > beta.center().x() && far.center().y() < origin.center().y());
    // Every object's name at least 8 points tall (its box, ascent and
    // descent, is about 1.15 times the font's size).
    if (paper == QPageSize::A4 && scale == 50) {
        for (const QStringList &row : rows) {
            const QRectF box = wordAt(row[0].section(QLatin1Char(' '), 0, 0));
            if (!box.isNull())
                QVERIFY2(box.height() >= 8 * 1.1, qPrintable(QStringLiteral("%1: %2 pt").arg(row[0]).arg(box.height())));
        }
    }

    // Every page names the file and the date, and counts itself.
    for (int i = 0; i < pages.size(); ++i) {
        const QString words = QLatin1Char(' ') + joined(pages[i]) + QLatin1Char(' ');
        QVERIFY2(words.contains(QStringLiteral(" palya.bin ")), qPrintable(QString::number(i + 1)));
        QVERIFY2(words.contains(QStringLiteral(" nyomtatva 2026-12-21 ")), qPrintable(QString::number(i + 1)));
        QVERIFY2(words.contains(QStringLiteral(" %1 / %2 ").arg(i + 1).arg(pages.size())), qPrintable(words.right(80)));
    }
}

// Along the bottom edge, inside the track, a tick every 10 cm: 81 of them,
// counted from the rendered page at the sheet's stated scale.
void TestSheet::ticksEveryTenCentimetres()
{
    QTemporaryDir dir;
    const int dpi = 254; // 10 pixels a millimetre
    const QList<QImage> images = pages(buildersSheet(tableOf({}), QStringLiteral("map.bin"), SheetOptions()), dpi, dir.path());
    QVERIFY(!images.isEmpty());
    const QImage &page = images[0];
    // Half a millimetre above the bottom edge, where the short ticks reach too.
    const int y = qRound((FieldTop + FieldSide - 0.5) * 10);
    QList<int> ticks;
    bool dark = false;
    for (int x = qRound(FieldLeft * 10) - 5; x <= qRound((FieldLeft + FieldSide) * 10) + 5; ++x) {
        const bool now = qGray(page.pixel(x, y)) < 100;
        if (now && !dark)
            ticks << x;
        dark = now;
    }
    QCOMPARE(ticks.size(), 81);
    // Evenly: 10 cm at 1:50 is 2 mm, 20 pixels.
    for (int i = 1; i < ticks.size(); ++i)
        QVERIFY2(std::abs(ticks[i] - ticks[i - 1] - 20) <= 1, qPrintable(QString::number(ticks[i] - ticks[i - 1])));
    // The 50-cm ticks are longer: 1.5 mm up, only every fifth reaches.
    int longOnes = 0;
    for (int x : ticks)
        longOnes += qGray(page.pixel(x + 1, qRound((FieldTop + FieldSide - 1.5) * 10))) < 100
                || qGray(page.pixel(x, qRound((FieldTop + FieldSide - 1.5) * 10))) < 100;
    QCOMPARE(longOnes, 17);
}

// The table's two tape columns: from the bottom-left and the bottom-right corner.
void TestSheet::distancesFromTheCorners()
{
    QTemporaryDir dir;
    const QVector<Page> sheet = wordsOf(buildersSheet(tableOf({ { "szikla 1", "300", "400", "30" },
                                                                { "szikla 2", "800", "600", "20" },
                                                                { "e-kocka 1", "0", "0", "4" } }),
                                                      QStringLiteral("map.bin"), SheetOptions()),
                                        dir.path());
    QVERIFY(sheet.size() >= 2);
    // The words of each line of the table, left to right.
    QMap<int, QVector<Word>> lines;
    for (const Word &word : sheet.last().words)
        lines[qRound(word.box.center().y())].append(word);
    QStringList rows;
    for (QVector<Word> &line : lines) {
        std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
        QStringList words;
        for (const Word &word : line)
            words << word.text;
        rows << words.join(QLatin1Char(' '));
    }
    const QString table = QLatin1Char(' ') + rows.join(QStringLiteral(" | ")) + QLatin1Char(' ');
    QVERIFY2(table.contains(QStringLiteral(" bal saroktól jobb saroktól ")), qPrintable(table));
    // 300, 400: 500 from the left corner, √(500² + 400²) = 640.3 from the right.
    QVERIFY2(table.contains(QStringLiteral(" szikla 1 300 400 30 500 640 |")), qPrintable(table));
    QVERIFY2(table.contains(QStringLiteral(" szikla 2 800 600 20 1000 600 |")), qPrintable(table));
    QVERIFY2(table.contains(QStringLiteral(" e-kocka 1 0 0 4 0 800 |")), qPrintable(table));
}

// The track's 8 m side is 200 mm at 1:40 and about 267 mm at 1:30. That is less than the width of
// A4 (210 mm) and A3 (297 mm), yet those two rows expect no fit: the paper has to hold more than
// the bare square.
void TestSheet::scales_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("landscape"); // only where upright the page cannot take it
    QTest::newRow("A4 1:50") << int(QPageSize::A4) << 50 << true << false;
    QTest::newRow("A4 1:40") << int(QPageSize::A4) << 40 << false << false;
    QTest::newRow("A4 1:100") << int(QPageSize::A4) << 100 << true << false;
    QTest::newRow("A3 1:40") << int(QPageSize::A3) << 40 << true << false;
    QTest::newRow("A3 1:30") << int(QPageSize::A3) << 30 << false << false;
}

void TestSheet::scales()
{
    QFETCH(int, paper);
    QFETCH(int, scale);
    QFETCH(bool, fits);
    QFETCH(bool, landscape);
    QCOMPARE(sheetScaleFits(QPageSize::PageSizeId(paper), scale), fits);
    SheetOptions options;
    options.paper = QPageSize::PageSizeId(paper);
    options.scale = scale;
    if (!fits) {
        // The drawing has to agree with sheetScaleFits(): a scale that does not fit throws and
        // gives no PDF, so there is nothing for the checks below to read.
        QVERIFY_THROWS_EXCEPTION(Failure, buildersSheet(tableOf({}), QStringLiteral("palya.bin"), options));
        return;
    }
    QTemporaryDir dir;
    const QByteArray pdf = buildersSheet(tableOf({}), QStringLiteral("palya.bin"), options);
    const QVector<Page> pages = wordsOf(pdf, dir.path());
    // value(0) gives an empty page when pdftotext failed, so this check fails and returns before
    // pages[0] is reached.
    QVERIFY(joined(pages.value(0)).contains(QStringLiteral("Méretarány 1:%1 ").arg(scale)));
    QCOMPARE(pages[0].size.width() > pages[0].size.height(), landscape);
    // The check bar is as long as it says: the one black line of 5 to 15 cm.
    const QList<qreal> lines = blackLinesOf(pdf, dir.path(), 50, 150);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(std::abs(lines[0] - 100) <= 0.5, qPrintable(QStringLiteral("%1 mm").arg(lines[0])));
}

void TestSheet::aPrinterGetsTheSamePages_data()
{
    QTest::addColumn<int>("paper");
    QTest::newRow("A4") << int(QPageSize::A4);
    QTest::newRow("A3 1:40") << int(QPageSize::A3);
}

// Printed, the sheet is the PDF's pages: on the printer's full page, set to
// the sheet's paper whatever the printer had.
void TestSheet::aPrinterGetsTheSamePages()
{
    QFETCH(int, paper);
    MemoryTable table;
    mapFormat().decode(fullMap(), table);
    SheetOptions options;
    options.paper = QPageSize::PageSizeId(paper);
    options.scale = paper == QPageSize::A3 ? 40 : 0;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(20, 20, 20, 20));
    QVERIFY(paintBuildersSheet(printer, sheetContent(table, options), QStringLiteral("map.bin"), options));
    const QList<QImage> printed = pdfPages(printer.outputFileName(), 50, dir.path(), QStringLiteral("printed"));
    const QList<QImage> written = pages(buildersSheet(table, QStringLiteral("map.bin"), options), 50, dir.path());
    QVERIFY(written.size() >= 3);
    QCOMPARE(printed.size(), written.size());
    for (int page = 0; page < written.size(); ++page)
        QVERIFY2(printed[page] == written[page], qPrintable(QStringLiteral("page %1").arg(page + 1)));
}

QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
