#include "mapview/mapstate.h"
#include "table/failure.h"

#include <QGuiApplication>
#include <QTest>

using Rows = QVector<QStringList>;

namespace {

struct Move
{
    QString objektum; // empty: the label keeps its text
    QString failure;  // the message of a failure to show, if one was thrown
};

// A move to map point (x, y), picture column x, row 800 - y, and its hit test.
Move moveTo(MapState &view, const ObjectTable &table, int x, int y)
{
    view.moveOverMap(x, MapState::Size - y);
    Move move;
    try {
        view.hitTest(table, [&](const QString &name) { move.objektum = name; });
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
    void crosshair();
    void windowRestores();
    void failedRedrawShowsOlderRendering();
    void repeatedFailureShownOnce();
};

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

    MapState view;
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
    MapState view;
    MemoryTable table;
    view.moveOverMap(c, w);
    QCOMPARE(view.mapx(), mapx);
    QCOMPARE(view.mapy(), mapy);
}

void TestTracking::crosshair()
{
    MapState view;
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
    MapState view;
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
    MapState view;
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

void TestTracking::repeatedFailureShownOnce()
{
    MapState view;
    MemoryTable table;
    table.setRows({ { "szikla 1", "bad", "100", "30" } });
    const QString bad = QStringLiteral("'bad' is not a valid integer value");

    QCOMPARE(moveTo(view, table, 1, 1).failure, bad);
    const Move again = moveTo(view, table, 2, 2);
    QCOMPARE(again.failure, QString());
    QCOMPARE(again.objektum, QString());

    // An edit of the table shows the next failure again.
    view.tableChanged();
    QCOMPARE(moveTo(view, table, 3, 3).failure, bad);

    // So does a different failure, and a failure after a move that succeeded.
    table.setCell(ObjectTable::X, 1, QStringLiteral("worse"));
    QVERIFY(!moveTo(view, table, 4, 4).failure.isEmpty());
    table.setCell(ObjectTable::X, 1, QStringLiteral("100"));
    QCOMPARE(moveTo(view, table, 5, 5).failure, QString());
    table.setCell(ObjectTable::X, 1, QStringLiteral("worse"));
    QVERIFY(!moveTo(view, table, 6, 6).failure.isEmpty());
}

QTEST_MAIN(TestTracking)
#include "tst_tracking.moc"
