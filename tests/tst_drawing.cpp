/*
 * Checks TrackedMap's drawing pixel by pixel on an 800 by 800 picture. A Fixture pairs a view with
 * a MemoryTable; its draw fills the table and calls maprajzol, after which a test reads picture,
 * mapcache or background. Rows hold name, X, Y and R, and Y grows upwards: an object at X 100, Y
 * 100 is centred on column 100, row 800 - 100 = 700. After a drawing that succeeds, mapcache
 * equals picture; after one that fails, it keeps the last complete drawing. Rocks and base names
 * are both black, so tests that look for a rock over the whole picture leave the names out.
 */
#include "support/trackedmap.h"
#include "support/pixels.h"
#include "table/failure.h"

#include <QPainter>
#include <QTest>

using Rows = QVector<QStringList>;

namespace {

QFont mapFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    // Antialiasing would blend black into the sand; the count of exactly two colours in
    // background() relies on its absence.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The black pixels of a part of a picture, cropped to their box.
QImage inkOf(const QImage &picture, const QRect &area)
{
    // Cropping drops the place where the text stood, so two texts drawn at different spots can be
    // compared. When there is no black pixel the box is null, and QImage::copy then returns the
    // whole of part, not an empty image.
    const QImage part = picture.copy(area);
    return part.copy(boxOf(part, Qt::black));
}

// The ink of a text written in the map's font on sand.
QImage written(const QString &text)
{
    // QImage's comparison looks at the format as well as the pixels, so this one has to match the
    // view's background.
    QImage picture(400, 40, QImage::Format_RGB32);
    picture.fill(mapstyle::sand());
    QPainter painter(&picture);
    painter.setFont(mapFont());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(5, 25), text);
    // Ended by hand because inkOf reads the picture before the painter's destructor would run.
    painter.end();
    return inkOf(picture, picture.rect());
}

struct Fixture
{
    TrackedMap view;
    MemoryTable table;
    // Without the base names the background is plain sand, so every drawn pixel is an object's.
    enum Background { BaseNames, NoBaseNames };
    explicit Fixture(Background names = BaseNames)
    {
        if (names == BaseNames)
            view.prepareBackground(mapFont(), Qt::black);
        table.writeHeader();
    }
    void draw(const Rows &rows)
    {
        // setRows replaces the rows of an earlier draw, so a fixture can draw several tables in
        // turn.
        table.setRows(rows);
        view.maprajzol(table);
    }
};

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void background();
    void emptyTable();
    void objectBoxes_data();
    void objectBoxes();
    void rockOutline_data();
    void rockOutline();
    void cubeOutline();
    void oddDiameterDrawsLikeEven();
    void failingRowKeepsMapcache();
    void cellsReadInOrder_data();
    void cellsReadInOrder();
    void hugeValuesAreClippedQuickly();
};

void TestDrawing::background()
{
    Fixture f;
    // Sand everywhere but the two base names along the bottom edge.
    const QRect text = boxOf(f.view.background(), Qt::black);
    QVERIFY(!text.isNull());
    QVERIFY2(text.top() >= 780, qPrintable(QString::number(text.top())));
    QVERIFY(text.left() < 10);
    QVERIFY(text.right() > 700);
    // Every one of the 640000 pixels must be counted as one of the two colours; a single blended
    // pixel makes the sum fall short.
    int sand = countPixels(f.view.background(), mapstyle::sand());
    int black = countPixels(f.view.background(), Qt::black);
    QCOMPARE(sand + black, 800 * 800); // transparent text: no other colour
    // Nothing between the two names' columns except sand: "ALFA" ends well before 700.
    QImage between = f.view.background().copy(350, 780, 300, 20);
    QCOMPARE(countPixels(between, mapstyle::sand()), 300 * 20);
    // The names themselves, letter for letter.
    QCOMPARE(inkOf(f.view.background(), QRect(0, 760, 350, 40)), written(QStringLiteral("ALFA MARSBÁZIS")));
    QCOMPARE(inkOf(f.view.background(), QRect(650, 760, 150, 40)), written(QStringLiteral("BÉTA MARSBÁZIS")));
}

void TestDrawing::emptyTable()
{
    // The table holds only its header here, so drawing must add nothing to the background, base
    // names included.
    Fixture f;
    f.view.maprajzol(f.table);
    QCOMPARE(f.view.picture(), f.view.background());
    QCOMPARE(f.view.mapcache(), f.view.background());
}

void TestDrawing::objectBoxes_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QRect>("box");

    const QColor black = mapstyle::rockColour();
    const QColor grey = mapstyle::cubeColour();
    // The box runs from centre - R / 2 to centre + R / 2 - 1 on both axes: for 30 that is 100 - 15
    // = 85 to 114, and 700 - 15 = 685 to 714. The -1 makes the box exactly 30 pixels wide.
    QTest::newRow("rock R 30") << Rows{ { "szikla 1", "100", "100", "30" } } << black << QRect(QPoint(85, 685), QPoint(114, 714));
    QTest::newRow("rock R 31") << Rows{ { "szikla 1", "100", "100", "31" } } << black << QRect(QPoint(85, 685), QPoint(114, 714));
    QTest::newRow("rock R 2") << Rows{ { "szikla 1", "100", "100", "2" } } << black << QRect(QPoint(99, 699), QPoint(100, 700));
    // R / 2 is 0 here, which would leave an empty box, so such a rock is expected as one pixel at
    // its centre.
    QTest::newRow("rock R 1: centre pixel") << Rows{ { "szikla 1", "100", "100", "1" } } << black << QRect(100, 700, 1, 1);
    QTest::newRow("rock R 0: centre pixel") << Rows{ { "szikla 1", "100", "100", "0" } } << black << QRect(100, 700, 1, 1);
    QTest::newRow("negative R like positive") << Rows{ { "szikla 1", "100", "100", "-30" } } << black << QRect(QPoint(85, 685), QPoint(114, 714));
    // The three prefixes $, x and 0x are all read as hexadecimal: 64 is 100 and 1E is 30, so the
    // box is that of the first row.
    QTest::newRow("hex cells") << Rows{ { "szikla 1", "$64", "x64", "0x1E" } } << black << QRect(QPoint(85, 685), QPoint(114, 714));
    QTest::newRow("e-cube") << Rows{ { "e-kocka 1", "100", "100", "4" } } << grey << QRect(QPoint(98, 698), QPoint(101, 701));
    QTest::newRow("e-cube ignores R") << Rows{ { "e-kocka 1", "100", "100", "300" } } << grey << QRect(QPoint(98, 698), QPoint(101, 701));
    QTest::newRow("e-cube with bad R") << Rows{ { "e-kocka 1", "100", "100", "sok" } } << grey << QRect(QPoint(98, 698), QPoint(101, 701));
    QTest::newRow("no kind is not drawn") << Rows{ { "kráter", "100", "100", "30" } } << black << QRect();
    // A row with an empty name ends the list, so the valid rock below it is not drawn.
    QTest::newRow("rows after the end row") << Rows{ { "", "", "", "" }, { "szikla 2", "100", "100", "30" } } << black << QRect();
    // The centre is column 0, row 800, just below the picture. The full box spans -50 to 49 and
    // 750 to 849; what is left inside the picture is 0 to 49 and 750 to 799.
    QTest::newRow("rock clipped at a corner") << Rows{ { "szikla 1", "0", "0", "100" } } << black << QRect(QPoint(0, 750), QPoint(49, 799));
    QTest::newRow("rock clipped at the top") << Rows{ { "szikla 1", "400", "800", "40" } } << black << QRect(QPoint(380, 0), QPoint(419, 19));
    QTest::newRow("e-cube clipped") << Rows{ { "e-kocka 1", "799", "0", "4" } } << grey << QRect(QPoint(797, 798), QPoint(799, 799));
    QTest::newRow("wholly outside") << Rows{ { "szikla 1", "-500", "100", "30" } } << black << QRect();
}

void TestDrawing::objectBoxes()
{
    QFETCH(Rows, rows);
    QFETCH(QColor, colour);
    QFETCH(QRect, box);
    // Keep the base names out of the black box.
    Fixture f(Fixture::NoBaseNames);
    f.draw(rows);
    QCOMPARE(boxOf(f.view.picture(), colour), box);
    QCOMPARE(f.view.mapcache(), f.view.picture());
}

void TestDrawing::rockOutline_data()
{
    QTest::addColumn<int>("diameter");
    for (int d : { 2, 3, 4, 5, 7, 10, 24, 30, 31, 57, 100, 301 })
        QTest::addRow("R %d", d) << d;
}

void TestDrawing::rockOutline()
{
    QFETCH(int, diameter);
    Fixture f(Fixture::NoBaseNames);
    // Y 400 falls on row 800 - 400 = 400, so the same number serves as column and row of the
    // centre below.
    f.draw({ { "szikla 1", "400", "400", QString::number(diameter) } });
    const QImage &p = f.view.picture();
    const int h = diameter / 2;
    const QRect box(QPoint(400 - h, 400 - h), QPoint(400 + h - 1, 400 + h - 1));
    QCOMPARE(boxOf(p, Qt::black), box);
    const auto black = [&](int x, int y) { return p.pixelColor(x, y) == Qt::black; };

    // The same circle mirrored left-right and top-bottom, and turned by 90 degrees.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            // Reflection within the box: for R 30 the box is 385 to 414, so column 385 is compared
            // with 385 + 414 - 385 = 414.
            const int mx = box.left() + box.right() - x;
            const int my = box.top() + box.bottom() - y;
            // Swaps the offsets from the box's corner. The box is square, so the swapped pixel
            // lies in it too; together with the two mirrorings this gives the quarter turn.
            const int tx = box.left() + (y - box.top());
            const int ty = box.top() + (x - box.left());
            QVERIFY2(black(x, y) == black(mx, y) && black(x, y) == black(x, my) && black(x, y) == black(tx, ty),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }

    // Closed: sand inside the circle cannot reach the box's edge without crossing the outline.
    if (black(400, 400))
        return;
    // One flag per picture pixel, indexed row by row, so that the fill below ends instead of
    // revisiting its neighbours for ever.
    QVector<bool> seen(p.width() * p.height());
    QVector<QPoint> todo = { QPoint(400, 400) };
    while (!todo.isEmpty()) {
        const QPoint q = todo.takeLast();
        if (!box.contains(q) || black(q.x(), q.y()) || seen[q.y() * p.width() + q.x()])
            continue;
        // The fill moves only sideways and up or down, so outline pixels that touch just at their
        // corners still hold it in. Reaching a sand pixel on the box's edge therefore means a real
        // gap.
        QVERIFY2(q.x() != box.left() && q.x() != box.right() && q.y() != box.top() && q.y() != box.bottom(),
                 qPrintable(QStringLiteral("leak at %1,%2").arg(q.x()).arg(q.y())));
        seen[q.y() * p.width() + q.x()] = true;
        todo << q + QPoint(1, 0) << q - QPoint(1, 0) << q + QPoint(0, 1) << q - QPoint(0, 1);
    }
    // An outline, not a disc: the middle rows are drawn only near both edges.
    int inMiddleRow = 0;
    for (int x = box.left(); x <= box.right(); ++x)
        inMiddleRow += black(x, 400);
    // Four allows two pixels of line thickness at either side. Circles below 10 are exempt because
    // their two sides lie too close together for the count to tell an outline from a disc.
    QVERIFY(inMiddleRow <= 4 || diameter < 10);
}

void TestDrawing::cubeOutline()
{
    Fixture f(Fixture::NoBaseNames);
    f.draw({ { "e-kocka 1", "100", "100", "4" } });
    // Written out as numbers, unlike in objectBoxes, so a change of mapstyle's cube colour is
    // noticed here.
    const QColor grey(128, 128, 128);
    for (int y = 698; y <= 701; ++y)
        for (int x = 98; x <= 101; ++x) {
            const bool edge = x == 98 || x == 101 || y == 698 || y == 701;
            QCOMPARE(f.view.picture().pixelColor(x, y), edge ? grey : mapstyle::sand());
        }
    // A 4 by 4 square has 16 pixels, of which the inner 2 by 2 stay sand. Counting over the whole
    // picture also rules out grey outside the square.
    QCOMPARE(countPixels(f.view.picture(), grey), 12);
}

void TestDrawing::oddDiameterDrawsLikeEven()
{
    // 30 / 2 and 31 / 2 are both 15 in integer division, so the two pictures must agree in every
    // pixel.
    Fixture a, b;
    a.draw({ { "szikla 1", "321", "456", "30" } });
    b.draw({ { "szikla 1", "321", "456", "31" } });
    QCOMPARE(a.view.picture(), b.view.picture());
}

void TestDrawing::failingRowKeepsMapcache()
{
    Fixture f;
    f.draw({ { "szikla 1", "100", "100", "30" } });
    // A copy of its own, so the comparison after the failure is with the state before it.
    const QImage before = f.view.mapcache();

    f.table.setRows({ { "szikla 1", "100", "100", "30" },
                      { "e-kocka 1", "300", "300", "4" },
                      { "szikla 2", "500", "500", "12 cm" },
                      { "szikla 3", "600", "600", "30" } });
    try {
        f.view.maprajzol(f.table);
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("'12 cm' is not a valid integer value"));
    }
    QCOMPARE(f.view.mapcache(), before);
    // The picture shows the rows before the failing one, and nothing after it.
    QCOMPARE(f.view.picture().pixelColor(298, 498), mapstyle::cubeColour());
    // The rock at 600, 600 would be centred on column 600, row 200, inside this 100 by 100 cut, so
    // no black there means its row was not drawn.
    QCOMPARE(boxOf(f.view.picture().copy(550, 150, 100, 100), Qt::black), QRect());
}

void TestDrawing::cellsReadInOrder_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("bad");
    // A rock's cells are read X, R, Y; an e-cube's X, Y: the first bad one names the failure.
    QTest::newRow("rock: X first") << Rows{ { "szikla 1", "a", "b", "c" } } << "a";
    // R's "c" is reported although "b" stands before it in the row, because Y is read last.
    QTest::newRow("rock: R before Y") << Rows{ { "szikla 1", "1", "b", "c" } } << "c";
    QTest::newRow("rock: Y last") << Rows{ { "szikla 1", "1", "b", "3" } } << "b";
    QTest::newRow("e-cube: X before Y") << Rows{ { "e-kocka 1", "a", "b", "c" } } << "a";
    QTest::newRow("e-cube: Y, R unread") << Rows{ { "e-kocka 1", "1", "b", "c" } } << "b";
}

void TestDrawing::cellsReadInOrder()
{
    QFETCH(Rows, rows);
    QFETCH(QString, bad);
    Fixture f;
    f.table.setRows(rows);
    QString message;
    try {
        f.view.maprajzol(f.table);
    } catch (const Failure &failure) {
        message = failure.message();
    }
    // If nothing was thrown, message is still empty and the comparison fails, so a missing failure
    // is caught as well.
    QCOMPARE(message, QStringLiteral("'%1' is not a valid integer value").arg(bad));
}

void TestDrawing::hugeValuesAreClippedQuickly()
{
    Fixture f(Fixture::NoBaseNames);
    // Boxes whose corners wrap around 32 bits or cover far more than the map.
    f.draw({ { "szikla 1", "400", "400", "2147483647" },
             { "szikla 2", "2147483647", "-2147483648", "-2147483648" },
             { "e-kocka 1", "-2147483648", "2147483647", "0" },
             { "szikla 3", "400", "400", "1000" } });
    // The circle of diameter 1000 centred on the map passes through its corners region only.
    QCOMPARE(f.view.picture().pixelColor(400, 400), mapstyle::sand());
    QVERIFY(boxOf(f.view.picture(), Qt::black).isValid());
}

// Drawing text needs a QGuiApplication for its fonts, so a main without the GUI would not do.
QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
