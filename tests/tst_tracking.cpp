#include "support/trackedmap.h"
#include "support/maps.h"
#include "table/failure.h"

#include <QTest>
#include <QtMath>

#include <cmath>

#include <cstring>

using Rows = QVector<QStringList>;

namespace {

struct Move
{
    QString objektum; // empty: the label keeps its text
    QString failure;  // the message of a failure to show, if one was thrown
};

// A move to map point (x, y), picture column x, row 800 - y, and its hit test.
Move moveTo(TrackedMap &view, const ObjectTable &table, int x, int y)
{
    view.moveOverMap(x, mapstyle::Size - y);
    Move move;
    try {
        view.hitTest(EntryCache(table), [&](const QString &name) { move.objektum = name; });
    } catch (const Failure &failure) {
        move.failure = failure.message();
    }
    return move;
}

} // namespace

class TestTracking : public QObject
{
    Q_OBJECT
private slots:
    void hitTest_data();
    void hitTest();
    void coordinates_data();
    void coordinates();
    void cellUnderThePointer_data();
    void cellUnderThePointer();
    void crosshair();
    void viewAtTheScreensResolution_data();
    void viewAtTheScreensResolution();
    void windowRestores();
    void failedRedrawShowsOlderRendering();
    void everyMoveOverABadCellFails();
    void movesEqualFullRestores_data();
    void movesEqualFullRestores();
    void keptEntriesEqualFreshReads_data();
    void keptEntriesEqualFreshReads();
    void eachCellReadOnce();
};

namespace {

// A table that counts what is read from it.
QImage withCrosshair(QImage picture, int c, int w)
{
    for (int i = 0; i < mapstyle::Size; ++i) {
        picture.setPixelColor(i, w, mapstyle::crosshairColour());
        picture.setPixelColor(c, i, mapstyle::crosshairColour());
    }
    return picture;
}

// The shown object, or the failure, at every tenth point of a diagonal.
QStringList hitsAlongDiagonal(TrackedMap &view, const EntryCache &entries)
{
    QStringList hits;
    for (int i = 0; i < mapstyle::Size; i += 10) {
        view.moveOverMap(i, i);
        try {
            view.hitTest(entries, [&](const QString &name) { hits << name; });
        } catch (const Failure &failure) {
            hits << failure.message();
        }
    }
    return hits;
}

} // namespace

void TestTracking::hitTest_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("objektum"); // empty: the label keeps its text
    QTest::addColumn<QString>("failure");

    const QString sand = QStringLiteral("Marsi homok");
    const auto rock = [](const char *r) { return Rows{ { "szikla 1", "100", "200", r } }; };
    QTest::newRow("bare ground") << rock("20") << 300 << 300 << sand << "";
    QTest::newRow("R 0 centre") << rock("0") << 100 << 200 << sand << "";
    QTest::newRow("R 1 centre") << rock("1") << 100 << 200 << sand << "";
    QTest::newRow("R 2 centre") << rock("2") << 100 << 200 << "szikla 1" << "";
    QTest::newRow("R 2 one off") << rock("2") << 101 << 200 << sand << "";
    QTest::newRow("R 3 centre") << rock("3") << 100 << 200 << "szikla 1" << "";
    QTest::newRow("R 3 one off") << rock("3") << 100 << 199 << sand << "";
    QTest::newRow("left bound open") << rock("20") << 90 << 200 << sand << "";
    QTest::newRow("left inside") << rock("20") << 91 << 200 << "szikla 1" << "";
    QTest::newRow("right inside") << rock("20") << 109 << 200 << "szikla 1" << "";
    QTest::newRow("right bound open") << rock("20") << 110 << 200 << sand << "";
    QTest::newRow("bottom bound open") << rock("20") << 100 << 190 << sand << "";
    QTest::newRow("bottom inside") << rock("20") << 100 << 191 << "szikla 1" << "";
    QTest::newRow("top inside") << rock("20") << 100 << 209 << "szikla 1" << "";
    QTest::newRow("top bound open") << rock("20") << 100 << 210 << sand << "";
    QTest::newRow("square corner, outside the circle") << rock("20") << 109 << 209 << "szikla 1" << "";
    QTest::newRow("negative R never hits") << rock("-20") << 100 << 200 << sand << "";

    const Rows cube = { { "e-kocka 1", "100", "200", "4" } };
    QTest::newRow("e-cube R 4 one off") << cube << 101 << 199 << "e-kocka 1" << "";
    QTest::newRow("e-cube R 4 two off") << cube << 102 << 200 << sand << "";

    QTest::newRow("overlap: later row names") << Rows{ { "szikla 1", "100", "200", "40" }, { "e-kocka 1", "101", "201", "4" } }
                                              << 101 << 201 << "e-kocka 1" << "";
    QTest::newRow("overlap: earlier only") << Rows{ { "szikla 1", "100", "200", "40" }, { "e-kocka 1", "101", "201", "4" } }
                                           << 110 << 210 << "szikla 1" << "";
    QTest::newRow("row of no kind is hit") << Rows{ { "kráter", "100", "200", "20" } } << 100 << 200 << "kráter" << "";
    QTest::newRow("rows after the end row") << Rows{ { "", "100", "200", "20" }, { "szikla 2", "100", "200", "20" } }
                                            << 100 << 200 << sand << "";

    const Rows badY = { { "szikla 1", "100", "oops", "20" } };
    QTest::newRow("bad Y outside its X band") << badY << 300 << 200 << sand << "";
    QTest::newRow("bad Y inside its X band") << badY << 105 << 500 << "" << "'oops' is not a valid integer value";
    QTest::newRow("bad X fails everywhere") << Rows{ { "szikla 1", "", "200", "20" } } << 700 << 700 << ""
                                            << "'' is not a valid integer value";
    QTest::newRow("bad R after an earlier hit") << Rows{ { "szikla 1", "100", "200", "20" }, { "szikla 2", "1", "1", "r" } }
                                                << 100 << 200 << "szikla 1" << "'r' is not a valid integer value";
    QTest::newRow("X is read before R") << Rows{ { "szikla 1", "x", "200", "r" } } << 100 << 200 << ""
                                        << "'x' is not a valid integer value";
}

void TestTracking::hitTest()
{
    QFETCH(Rows, rows);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, objektum);
    QFETCH(QString, failure);

    TrackedMap view;
    MemoryTable table;
    table.setRows(rows);
    const Move move = moveTo(view, table, x, y);
    QCOMPARE(move.objektum, objektum);
    QCOMPARE(move.failure, failure);
    QCOMPARE(view.mapx(), x);
    QCOMPARE(view.mapy(), y);
}

void TestTracking::coordinates_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("mapx");
    QTest::addColumn<int>("mapy");
    QTest::newRow("bottom left") << 0 << 799 << 0 << 1;
    QTest::newRow("top right") << 799 << 0 << 799 << 800;
    QTest::newRow("road example") << 250 << 300 << 250 << 500;
}

void TestTracking::coordinates()
{
    QFETCH(int, c);
    QFETCH(int, w);
    QFETCH(int, mapx);
    QFETCH(int, mapy);
    TrackedMap view;
    MemoryTable table;
    view.moveOverMap(c, w);
    QCOMPARE(view.mapx(), mapx);
    QCOMPARE(view.mapy(), mapy);
}

void TestTracking::cellUnderThePointer_data()
{
    // A device pixel d reaches the map as d / scale, Qt's logical position.
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("cell");
    QTest::newRow("1, 100 %") << 1.0 << 1.0 << 400 << 400;
    QTest::newRow("2, 100 %, first of two") << 2.0 << 1.0 << 800 << 400;
    QTest::newRow("2, 100 %, second of two") << 2.0 << 1.0 << 801 << 400;
    QTest::newRow("2, 100 %, second pixel of column 0") << 2.0 << 1.0 << 1 << 0;
    QTest::newRow("2, 100 %, last pixel") << 2.0 << 1.0 << 1599 << 799;
    QTest::newRow("1.5, 100 %, .67") << 1.5 << 1.0 << 601 << 400;
    QTest::newRow("1.5, 100 %, last pixel") << 1.5 << 1.0 << 1199 << 799;
    QTest::newRow("1.25, 100 %, .6") << 1.25 << 1.0 << 507 << 405;
    QTest::newRow("1, 50 %, second of two centimetres") << 1.0 << 0.5 << 200 << 400;
    QTest::newRow("1, 80 %, .75") << 1.0 << 0.8 << 321 << 401;
    QTest::newRow("1, 80 %, last pixel") << 1.0 << 0.8 << 639 << 798;
    QTest::newRow("1.5, 80 %, .83") << 1.5 << 0.8 << 483 << 402;
    QTest::newRow("2, 67 %, .87") << 2.0 << 0.67 << 537 << 400;
    QTest::newRow("1.5, 75 %, last pixel") << 1.5 << 0.75 << 899 << 799;
}

void TestTracking::cellUnderThePointer()
{
    QFETCH(qreal, scale);
    QFETCH(qreal, zoom);
    QFETCH(int, device);
    QFETCH(int, cell);
    const QPointF logical(device / scale, device / scale);
    QCOMPARE(mapCellAt(logical, zoom), QPoint(cell, cell));
}

void TestTracking::crosshair()
{
    TrackedMap view;
    MemoryTable table;
    table.setRows({ { "szikla 1", "400", "400", "100" } });
    view.maprajzol(table);
    view.moveOverMap(250, 300);
    view.moveOverMap(10, 20); // the previous crosshair is wiped
    const QColor red(255, 0, 0);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x) {
            const QColor expected = (x == 10 || y == 20) ? red : view.mapcache().pixelColor(x, y);
            if (view.picture().pixelColor(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    QVERIFY(!view.restored());
}

void TestTracking::windowRestores()
{
    // Where a window of the editor's layout has the map.
    const QRect mapArea(15, 15, 800, 800);
    TrackedMap view;
    MemoryTable table;
    view.maprajzol(table);
    const QImage clean = view.mapcache();

    // Off the map the crosshair goes, and every further move restores again.
    view.moveOverMap(100, 100);
    QVERIFY(view.picture() != clean);
    QVERIFY(view.moveOverWindow(QPoint(900, 100), mapArea));
    QCOMPARE(view.picture(), clean);
    QVERIFY(view.moveOverWindow(QPoint(901, 100), mapArea));
    QVERIFY(view.moveOverWindow(QPoint(5, 5), mapArea));

    // On the line along the map's right and bottom edges it restores once.
    view.moveOverMap(799, 100);
    QVERIFY(view.moveOverWindow(QPoint(815, 115), mapArea));
    QCOMPARE(view.picture(), clean);
    QVERIFY(!view.moveOverWindow(QPoint(815, 116), mapArea));
    QVERIFY(!view.moveOverWindow(QPoint(400, 815), mapArea));
    QVERIFY(!view.moveOverWindow(QPoint(815, 815), mapArea));
    QVERIFY(view.moveOverWindow(QPoint(816, 815), mapArea)); // just outside the square
    view.moveOverMap(100, 799);
    QVERIFY(view.moveOverWindow(QPoint(115, 815), mapArea));
    QVERIFY(!view.moveOverWindow(QPoint(115, 815), mapArea));
    QVERIFY(view.moveOverWindow(QPoint(14, 815), mapArea));
}

void TestTracking::failedRedrawShowsOlderRendering()
{
    TrackedMap view;
    MemoryTable table;
    table.setRows({ { "szikla 1", "100", "100", "30" } });
    view.maprajzol(table);
    const QImage complete = view.mapcache();

    table.setRows({ { "szikla 1", "100", "100", "30" }, { "szikla 2", "500", "500", "bad" } });
    QVERIFY_THROWS_EXCEPTION(Failure, view.maprajzol(table));
    // The move comes from mapcache, not from a redraw of background.
    view.moveOverMap(700, 700);
    QImage expected = complete;
    for (int i = 0; i < 800; ++i) {
        expected.setPixelColor(i, 700, Qt::red);
        expected.setPixelColor(700, i, Qt::red);
    }
    QCOMPARE(view.picture(), expected);
}

void TestTracking::everyMoveOverABadCellFails()
{
    // Whether to show it again is the window's business: the map reports it each time.
    TrackedMap view;
    MemoryTable table;
    table.setRows({ { "szikla 1", "100", "100", "30" }, { "szikla 2", "bad", "100", "30" } });
    for (int x : { 100, 101 }) {
        const Move move = moveTo(view, table, x, 100);
        QCOMPARE(move.failure, QStringLiteral("'bad' is not a valid integer value"));
        QCOMPARE(move.objektum, QStringLiteral("szikla 1"));
    }
}

void TestTracking::movesEqualFullRestores_data()
{
    QTest::addColumn<QStringList>("steps");
    // m c w: a move over the map; e x y: a move over the window; r: a
    // redraw; f: a redraw that fails partway; t: a new object, then a redraw.
    QTest::newRow("moves") << QStringList{ "m 100 100", "m 200 300", "m 799 0", "m 0 799" };
    QTest::newRow("same point twice") << QStringList{ "m 50 50", "m 50 50" };
    QTest::newRow("same row, then same column") << QStringList{ "m 10 50", "m 20 50", "m 20 60" };
    QTest::newRow("redraw between moves") << QStringList{ "m 10 10", "r", "m 20 20", "t", "m 30 30" };
    QTest::newRow("failed redraw, then a move") << QStringList{ "m 10 10", "f", "m 20 20", "m 30 30" };
    QTest::newRow("failed redraw, then the window") << QStringList{ "f", "e 900 100", "m 5 5" };
    QTest::newRow("off the map and back") << QStringList{ "m 400 400", "e 900 100", "e 901 100", "m 401 400" };
    QTest::newRow("along the edge line") << QStringList{ "m 799 100", "e 815 115", "e 815 116", "m 5 5", "e 400 815" };
    QTest::newRow("redraw while off the map") << QStringList{ "m 100 100", "e 900 100", "t", "e 901 100", "m 101 100" };
}

void TestTracking::movesEqualFullRestores()
{
    QFETCH(QStringList, steps);
    const QRect mapArea(15, 15, 800, 800);
    // The window takes the changed region once a frame: after every step, or
    // once after all of them.
    for (const bool takeEveryStep : { true, false }) {
        TrackedMap view;
        MemoryTable table;
        table.setRows({ { "szikla 1", "100", "700", "60" }, { "e-kocka 1", "20", "780", "4" } });
        view.maprajzol(table);
        view.takeChangedRegion();
        QImage expected = view.mapcache();
        QImage taken = view.picture();
        QRegion pointerOnly; // what moves alone may have changed since the start
        bool onlyMoves = true;
        int objects = 2;
        for (int i = 0; i < steps.size(); ++i) {
            const QString &step = steps[i];
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("m")) {
                const int c = words[1].toInt();
                const int w = words[2].toInt();
                view.moveOverMap(c, w);
                expected = withCrosshair(view.mapcache(), c, w);
                pointerOnly = QRegion(0, w, 800, 1) + QRegion(c, 0, 1, 800);
            } else if (words[0] == QLatin1String("e")) {
                if (view.moveOverWindow(QPoint(words[1].toInt(), words[2].toInt()), mapArea)) {
                    expected = view.mapcache();
                    pointerOnly = QRegion();
                }
            } else if (words[0] == QLatin1String("t") || words[0] == QLatin1String("r")) {
                if (words[0] == QLatin1String("t"))
                    table.setRows(QVector<QStringList>(++objects, { "szikla 2", "500", "300", "80" }));
                view.maprajzol(table);
                expected = view.mapcache();
                onlyMoves = false;
            } else {
                MemoryTable bad;
                bad.setRows({ { "szikla 1", "300", "300", "100" }, { "szikla 2", "x", "1", "1" } });
                QVERIFY_THROWS_EXCEPTION(Failure, view.maprajzol(bad));
                expected = view.picture(); // what the failed redraw drew
                onlyMoves = false;
            }
            QVERIFY2(view.picture() == expected, qPrintable(step));
            if (!takeEveryStep && i + 1 < steps.size())
                continue;
            // Whatever differs from the picture at the last take lies in the
            // region the window repaints.
            const QRegion region = view.takeChangedRegion();
            QVERIFY(view.takeChangedRegion().isEmpty());
            for (int y = 0; y < mapstyle::Size; ++y) {
                if (std::memcmp(taken.constScanLine(y), view.picture().constScanLine(y), size_t(taken.bytesPerLine())) == 0)
                    continue;
                for (int x = 0; x < mapstyle::Size; ++x)
                    if (taken.pixel(x, y) != view.picture().pixel(x, y))
                        QVERIFY2(region.contains(QPoint(x, y)), qPrintable(step + QStringLiteral(": %1,%2").arg(x).arg(y)));
            }
            // Crosshairs drawn and wiped between two takes are not repainted.
            if (!takeEveryStep && onlyMoves)
                QCOMPARE(region, pointerOnly);
            taken = view.picture();
        }
    }
}

void TestTracking::keptEntriesEqualFreshReads_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Rows>("edits"); // column, row, text
    const Rows rows = { { "szikla 1", "100", "700", "60" }, { "e-kocka 1", "300", "500", "4" },
                        { "szikla 2", "500", "300", "80" } };
    QTest::newRow("X moved") << rows << Rows{ { "1", "1", "300" } };
    QTest::newRow("R grown") << rows << Rows{ { "3", "2", "400" } };
    QTest::newRow("Y made bad") << rows << Rows{ { "2", "3", "oops" } };
    QTest::newRow("bad, then mended") << rows << Rows{ { "1", "2", "x" }, { "1", "2", "310" } };
    QTest::newRow("name cleared: the list ends") << rows << Rows{ { "0", "2", "" } };
    QTest::newRow("gap filled") << rows << Rows{ { "0", "2", "" }, { "0", "2", "kráter" } };
    QTest::newRow("row added") << rows << Rows{ { "0", "4", "szikla 3" }, { "1", "4", "600" }, { "2", "4", "200" },
                                                { "3", "4", "100" } };
    // The last row counts as any other; the diagonal passes (400, 400).
    Rows full(ObjectTable::EntryRows, { "kráter", "0", "0", "0" });
    full.last() = { "szikla 198", "100", "100", "30" };
    QTest::newRow("last row moved") << full << Rows{ { "1", "198", "400" }, { "2", "198", "400" } };
}

void TestTracking::keptEntriesEqualFreshReads()
{
    QFETCH(Rows, rows);
    QFETCH(Rows, edits);
    TrackedMap view;
    MemoryTable table;
    table.setRows(rows);
    EntryCache kept(table);
    hitsAlongDiagonal(view, kept);
    for (const QStringList &edit : edits) {
        table.setCell(edit[0].toInt(), edit[1].toInt(), edit[2]);
        kept.cellChanged(edit[0].toInt(), edit[1].toInt());
        QCOMPARE(hitsAlongDiagonal(view, kept), hitsAlongDiagonal(view, EntryCache(table)));
    }
}

void TestTracking::eachCellReadOnce()
{
    TrackedMap view;
    CountingTable table;
    table.setRows(QVector<QStringList>(198, { "szikla 1", "100", "700", "60" }));
    EntryCache entries(table);
    const auto show = [](const QString &) {};
    view.moveOverMap(100, 100); // inside every row's X band, so Y is read too
    view.hitTest(entries, show);
    QCOMPARE(table.reads, 199 + 3 * 198);
    table.reads = 0;
    view.moveOverMap(101, 101);
    view.hitTest(entries, show);
    QCOMPARE(table.reads, 0);
    // A changed cell is read again, and only it; a changed name reads the names again.
    entries.cellChanged(ObjectTable::R, 7);
    view.hitTest(entries, show);
    QCOMPARE(table.reads, 1);
    table.reads = 0;
    entries.cellChanged(ObjectTable::Name, 7);
    view.hitTest(entries, show);
    QCOMPARE(table.reads, 199);
}

void TestTracking::viewAtTheScreensResolution_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("2") << 2.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("0.8") << 0.8;
}

void TestTracking::viewAtTheScreensResolution()
{
    QFETCH(qreal, scale);
    TrackedMap view;
    view.prepareBackground(QFont(), Qt::black);
    MemoryTable table;
    table.setRows({ { "szikla 1", "400", "400", "201" }, { "e-kocka 1", "100", "700", "" } });
    view.maprajzol(table);
    view.moveOverMap(250, 300);
    const QImage picture = view.picture();
    ViewRenderer renderer;
    renderer.setScale(scale);
    const QImage &shown = renderer.render(view);
    QCOMPARE(shown.size(), QSize(qCeil(800 * scale), qCeil(800 * scale)));
    // The picture itself is as it was, crosshair and all.
    QCOMPARE(view.picture(), picture);
    QCOMPARE(view.crosshair(), QPoint(250, 300));
    // The crosshair is the view's to draw: not on this picture.
    // Sand darkened by an outline's coverage of the pixel.
    const auto dark = [](QRgb pixel) { return qGreen(pixel) < 175; };
    const auto red = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60; };
    for (int x = 0; x < shown.width(); x += 7)
        QVERIFY(!red(shown.pixel(x, int(300.5 * scale))));
    // The rock's outline is round at this resolution: on every ray from its
    // centre (the corner between pixels 399 and 400) it lies where the
    // picture's outermost pixels have their middle, 99.5 centimetres out:
    // the first pixel it darkens, seen from inside, is at most its half
    // width and a device pixel and a half (rounding, smoothing) off.
    const QPointF centre(400 * scale, 400 * scale);
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const qreal angle = qDegreesToRadians(qreal(degrees));
        qreal found = -1;
        for (qreal r = 90 * scale; r < 110 * scale && found < 0; r += 0.25) {
            const QPoint at = (centre + QPointF(std::cos(angle), std::sin(angle)) * r).toPoint();
            if (dark(shown.pixel(at)))
                found = r / scale;
        }
        QVERIFY2(found > 0 && std::abs(found - 99.5) <= std::max(0.5, 0.5 / scale) + 1.5 / scale,
                 qPrintable(QStringLiteral("at %1 degrees: %2").arg(degrees).arg(found)));
    }
    // The e-cube's square is drawn too, in its grey.
    const QRgb edge = shown.pixel(QPointF(100.5 * scale, (100 - CubeDiameter / 2 + 0.5) * scale).toPoint());
    QVERIFY2(dark(edge), qPrintable(QString::number(edge, 16)));
    // Redrawn at 1, the view is the picture again.
    renderer.setScale(1);
    QCOMPARE(renderer.render(view), view.picture());
}

QTEST_MAIN(TestTracking)
#include "tst_tracking.moc"
