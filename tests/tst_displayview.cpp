#include "mapview/fonts.h"
#include "mapview/mapstyle.h"
#include "mapview/displayview.h"
#include "support/maps.h"
#include "support/pixels.h"
#include "table/mapfile.h"
#include "table/versionchanges.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTest>
#include <QtMath>
#include <cmath>

// The display's map, legible from across a room, and what a new version changed.
class TestDisplayView : public QObject
{
    Q_OBJECT
private slots:
    void changes_data();
    void changes();
    void namesNeverCover();
    void legible_data();
    void legible();
    void marks();
    void namesHaveAFloor();
    void sizesFollowTheScreen();
    void changesByName();
    void leadersStayClear_data();
    void leadersStayClear();
};

namespace {

using Objects = std::vector<PlacedObject>;

PlacedObject rock(int n, qint32 x, qint32 y, qint32 r)
{
    return { objectName(Kind::Rock, n), Kind::Rock, x, y, r };
}

PlacedObject cube(int n, qint32 x, qint32 y, qint32 r = 4)
{
    return { objectName(Kind::Cube, n), Kind::Cube, x, y, r };
}

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Whether line runs through rect's inside, as a painter's path finds it.
bool crosses(const QLineF &line, const QRectF &rect)
{
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    return path.intersects(rect.adjusted(0.01, 0.01, -0.01, -0.01));
}

} // namespace

void TestDisplayView::changes_data()
{
    QTest::addColumn<Objects>("before");
    QTest::addColumn<Objects>("after");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("removed");
    const Objects three{ rock(1, 100, 100, 20), rock(2, 200, 200, 30), cube(1, 300, 300) };
    QTest::newRow("the same") << three << three << "" << 0 << 0 << 0;
    QTest::newRow("added, moved, removed")
            << three << Objects{ rock(1, 100, 100, 20), rock(2, 210, 200, 30), rock(3, 5, 5, 10), rock(4, 6, 6, 10) }
            << "+2 szikla, −1 e-kocka, 1 áthelyezve" << 2 << 1 << 1;
    QTest::newRow("a rock resized") << three << Objects{ rock(1, 100, 100, 24), three[1], three[2] } << "1 áthelyezve"
                                    << 0 << 1 << 0;
    // An e-cube is drawn the same at any R.
    QTest::newRow("an e-cube's R") << three << Objects{ three[0], three[1], cube(1, 300, 300, 9) } << "" << 0 << 0 << 0;
    QTest::newRow("everything new") << Objects{} << three << "+2 szikla, +1 e-kocka" << 3 << 0 << 0;
    QTest::newRow("everything gone") << three << Objects{} << "−2 szikla, −1 e-kocka" << 0 << 0 << 3;
    // A name twice: paired in table order; the one left over is added.
    QTest::newRow("a name twice") << Objects{ rock(1, 10, 10, 10) }
                                  << Objects{ rock(1, 10, 10, 10), rock(1, 50, 50, 10) } << "+1 szikla" << 1 << 0 << 0;
    QTest::newRow("a name twice, both kept") << Objects{ rock(1, 10, 10, 10), rock(1, 50, 50, 10) }
                                             << Objects{ rock(1, 10, 10, 10), rock(1, 50, 50, 10) } << "" << 0 << 0 << 0;
    QTest::newRow("order alone") << three << Objects{ three[2], three[0], three[1] } << "" << 0 << 0 << 0;
}

void TestDisplayView::changes()
{
    QFETCH(Objects, before);
    QFETCH(Objects, after);
    QFETCH(QString, summary);
    QFETCH(int, added);
    QFETCH(int, moved);
    QFETCH(int, removed);
    const VersionChanges changes = compareVersions(before, after);
    QCOMPARE(changes.summary(after), summary);
    QCOMPARE(int(changes.added.size()), added);
    QCOMPARE(int(changes.moved.size()), moved);
    QCOMPARE(int(changes.removed.size()), removed);
    QCOMPARE(changes.nothingChanged(), summary.isEmpty());
}

// A full map on a wall screen: no name on another or on an object, and
// every name not placed is counted.
void TestDisplayView::namesNeverCover()
{
    MemoryTable table;
    mapfile::fillTable(table, mapfile::decode(fullMap()));
    const Objects objects = placedObjects(table);
    QCOMPARE(int(objects.size()), 198);
    DisplayView wall;
    wall.setScale(1.2);
    wall.setScene(objects, {}, baseNameFont(), Qt::black);
    const std::vector<Label> &labels = wall.labels();
    const QRectF map(0, 0, 800 * 1.2, 800 * 1.2);
    int onMap = 0;
    std::vector<QRectF> boxes;
    for (const PlacedObject &object : objects)
        boxes.push_back(wall.boxOf(object));
    for (const QRectF &box : boxes)
        onMap += box.intersects(map);
    QVERIFY(!labels.empty());
    QVERIFY(wall.labelsLeftOut() > 0);
    QCOMPARE(int(labels.size()) + wall.labelsLeftOut(), onMap);
    for (size_t i = 0; i < labels.size(); ++i) {
        QVERIFY(map.contains(labels[i].rect));
        for (size_t j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!labels[i].rect.intersects(labels[j].rect), qPrintable(labels[i].text + labels[j].text));
        for (const QRectF &box : boxes)
            QVERIFY2(!labels[i].rect.intersects(box), qPrintable(labels[i].text));
    }
    // Each name stands in the picture where it was placed.
    const QImage picture = wall.render();
    for (const Label &label : labels)
        QVERIFY(countPixels(picture, Qt::black, label.rect.toAlignedRect()) > 0);
}

void TestDisplayView::legible_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("a wall screen") << 1.215;
    QTest::newRow("a small one") << 0.75;
}

// Rocks outlined at least 3 pixels wide, e-cubes filled in a colour that
// stands out from the sand, nothing smaller than 8 pixels.
void TestDisplayView::legible()
{
    QFETCH(qreal, scale);
    QVERIFY((luminance(mapstyle::sand()) + 0.05) / (luminance(mapstyle::displayCubeColour()) + 0.05) >= 4.5);
    DisplayView wall;
    wall.setScale(scale);
    wall.setScene({ rock(1, 400, 400, 60), rock(2, 200, 200, 1), cube(1, 600, 600) }, {}, QFont(), Qt::black);
    const QImage picture = wall.render();
    const auto centre = [&](qint32 x, qint32 y) { return QPoint(qRound(x * scale), qRound((800 - y) * scale)); };
    // Across the rock's left edge, on its middle row: the pixels more than
    // half way from the sand to black, as the smoothed line looks.
    const QPoint middle = centre(400, 400);
    int widest = 0, run = 0;
    for (int x = 0; x < middle.x(); ++x) {
        run = picture.pixelColor(x, middle.y()).red() < 128 ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    QVERIFY2(widest >= 3, qPrintable(QString::number(widest)));
    // The e-cube, 4 cm wide, filled and at least 8 pixels across.
    const QPoint at = centre(600, 600);
    QVERIFY(countPixels(picture, mapstyle::displayCubeColour(), QRect(at - QPoint(4, 4), QSize(8, 8))) >= 36);
    // The 1 cm rock: a ring at least 8 pixels across, not a dot.
    const QPoint small = centre(200, 200);
    QCOMPARE(picture.pixelColor(small), mapstyle::sand());
    QVERIFY(countPixels(picture, mapstyle::rockColour(), QRect(small - QPoint(6, 6), QSize(13, 13))) >= 16);
    QVERIFY(countPixels(picture, mapstyle::rockColour(), QRect(small - QPoint(1, 1), QSize(3, 3))) == 0);
}

// Added, moved and removed objects each show their mark; without changes
// nothing on the map is in the marks' colour.
void TestDisplayView::marks()
{
    const Objects before{ rock(1, 100, 100, 20), rock(2, 400, 400, 30), cube(1, 700, 700) };
    const Objects after{ rock(1, 100, 100, 20), rock(2, 450, 400, 30), rock(3, 700, 100, 20) };
    DisplayView wall;
    wall.setScale(1);
    wall.setScene(after, {}, QFont(), Qt::black);
    QCOMPARE(countPixels(wall.render(), mapstyle::changeColour(), QRect(0, 0, 800, 800)), 0);
    wall.setScene(after, compareVersions(before, after), QFont(), Qt::black);
    const QImage picture = wall.render();
    const auto near = [&](qint32 x, qint32 y, int reach) {
        return countPixels(picture, mapstyle::changeColour(), QRect(x - reach, 800 - y - reach, 2 * reach, 2 * reach));
    };
    QVERIFY(near(700, 100, 30) > 40);  // the rock added
    QVERIFY(near(450, 400, 40) > 40);  // the rock moved, where it is
    QVERIFY(near(400, 400, 20) > 20);  // and its ghost where it was
    QVERIFY(near(700, 700, 10) > 10);  // the e-cube removed
    QCOMPARE(near(100, 100, 25), 0);   // the rock left alone

    // A ghost is dashed: along the removed rock's circle, where nothing
    // else is drawn, the marks' colour comes and goes.
    int drawn = 0, gaps = 0;
    for (int degree = 20; degree <= 160; degree += 2) {
        const qreal angle = qDegreesToRadians(qreal(degree));
        const QColor at = picture.pixelColor(qRound(400 + 15 * std::cos(angle)), qRound(400 - 15 * std::sin(angle)));
        drawn += at == mapstyle::changeColour();
        gaps += at == mapstyle::sand();
    }
    QVERIFY2(drawn > 10 && gaps > 5, qPrintable(QStringLiteral("%1 drawn, %2 sand").arg(drawn).arg(gaps)));

    // A ring stands clear of what it marks: an e-cube added, its ring round
    // it, nothing of it on the cube or next to it.
    const Objects withCube{ rock(1, 100, 100, 20), rock(2, 400, 400, 30), cube(1, 700, 700), cube(2, 300, 650) };
    wall.setScene(withCube, compareVersions(before, withCube),
                  QFont(), Qt::black);
    const QImage ringed = wall.render();
    const auto around = [&](int reach) {
        return countPixels(ringed, mapstyle::changeColour(), QRect(300 - reach, 150 - reach, 2 * reach, 2 * reach));
    };
    QCOMPARE(around(7), 0);
    QVERIFY(around(16) > 20);
}

// However small the screen, names are set at least 10 pixels high.
void TestDisplayView::namesHaveAFloor()
{
    DisplayView view;
    view.setScreenHeight(300);
    view.setScale(300.0 / mapstyle::Size);
    view.setScene({ rock(1, 400, 400, 40) }, VersionChanges(), QFont(), QColor(Qt::black));
    QCOMPARE(int(view.labels().size()), 1);
    QVERIFY(view.labels()[0].rect.height() >= QFontMetricsF(sansFont(10)).height() - 0.5);
}

// On a 4K wall, drawn as a 1080p wall of the same size shows it: the map
// fills the screen's height, and outlines, e-cubes and names are twice as
// many device pixels; names at least a sixtieth of the screen tall.
void TestDisplayView::sizesFollowTheScreen()
{
    struct Measured
    {
        int outline, cube, name;
    };
    const auto measure = [](qreal screenHeight) {
        DisplayView view;
        view.setScreenHeight(screenHeight);
        view.setScale(screenHeight / mapstyle::Size);
        view.setScene({ rock(1, 400, 400, 40), cube(1, 200, 200) }, VersionChanges(), QFont(), QColor(Qt::black));
        const QImage picture = view.render();
        const qreal scale = view.scale();
        // The rock's outline across its left side, the e-cube's fill across its middle.
        const int row = int((mapstyle::Size - 400) * scale);
        int outline = 0;
        for (int x = int(350 * scale); x < int(400 * scale); ++x)
            outline += qGray(picture.pixel(x, row)) < 128;
        const int cubeRow = int((mapstyle::Size - 200) * scale);
        int cubeWidth = 0;
        for (int x = int(150 * scale); x < int(250 * scale); ++x)
            cubeWidth += QColor(picture.pixel(x, cubeRow)) == mapstyle::displayCubeColour();
        int name = 0;
        for (const Label &label : view.labels())
            name = std::max(name, int(label.rect.height()));
        return Measured{ outline, cubeWidth, name };
    };
    const Measured hd = measure(1080), uhd = measure(2160);
    QVERIFY2(hd.outline >= 3 && hd.cube >= 8 && hd.outline <= 4, qPrintable(QStringLiteral("%1 %2").arg(hd.outline).arg(hd.cube)));
    const auto twice = [](int small, int large) { return large >= 2 * small - 2 && large <= 2 * small + 2; };
    QVERIFY2(twice(hd.outline, uhd.outline), qPrintable(QStringLiteral("outline %1, %2").arg(hd.outline).arg(uhd.outline)));
    QVERIFY2(twice(hd.cube, uhd.cube), qPrintable(QStringLiteral("e-cube %1, %2").arg(hd.cube).arg(uhd.cube)));
    QVERIFY2(uhd.name >= 2 * hd.name - 3 && uhd.name <= 2 * hd.name + 3,
             qPrintable(QStringLiteral("names %1, %2").arg(hd.name).arg(uhd.name)));
    // A sixtieth of 1080 pixels is 18: the name's box holds at least that much ink.
    QVERIFY2(hd.name >= 18, qPrintable(QString::number(hd.name)));
}

// What a version changed, by name, as the wall's panel lists it.
void TestDisplayView::changesByName()
{
    const Objects before{ rock(2, 260, 520, 30), rock(11, 400, 400, 20), rock(4, 100, 100, 20) };
    const Objects after{ rock(2, 300, 480, 30), rock(4, 100, 100, 30), rock(13, 120, 640, 30) };
    const VersionChanges changes = compareVersions(before, after);
    QCOMPARE(changes.named(after, 12),
             QStringList({ "szikla 2 áthelyezve: 260, 520 → 300, 480", "szikla 4 átmérője 20 → 30",
                           "szikla 11 eltávolítva (400, 400)", "szikla 13 új: 120, 640, R 30" }));
    QCOMPARE(changes.named(after, 3), QStringList({ "szikla 2 áthelyezve: 260, 520 → 300, 480",
                                                    "szikla 4 átmérője 20 → 30", "… és még 2" }));
}

void TestDisplayView::leadersStayClear_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("scale");
    for (int seed = 1; seed <= 40; ++seed)
        QTest::addRow("crowd %d", seed) << seed << 30 + seed % 4 * 30 << (seed % 2 ? 1.2 : 0.8);
    QTest::newRow("a dense crowd at half size") << 7 << 120 << 0.6;
}

// Crowds of objects, as a track's corner holds them: a name that stands
// away from its object has a leader to it, and no leader runs through
// another name, not even across its corner.
void TestDisplayView::leadersStayClear()
{
    QFETCH(int, seed);
    QFETCH(int, count);
    QFETCH(qreal, scale);
    QRandomGenerator scatter{ quint32(seed) };
    Objects objects;
    for (int i = 0; i < count; ++i) {
        const qint32 x = 150 + scatter.bounded(250), y = 150 + scatter.bounded(250);
        if (i % 3 == 2)
            objects.push_back(cube(i / 3 + 1, x, y));
        else
            objects.push_back(rock(i + 1, x, y, 10 + scatter.bounded(50)));
    }
    DisplayView wall;
    wall.setScale(scale);
    wall.setScene(objects, {}, baseNameFont(), Qt::black);
    const std::vector<Label> &labels = wall.labels();
    int leaders = 0;
    for (const Label &label : labels) {
        if (!label.leader)
            continue;
        ++leaders;
        for (const Label &other : labels)
            if (&other != &label)
                QVERIFY2(!crosses(*label.leader, other.rect), qPrintable(label.text + QStringLiteral(" over ") + other.text));
    }
    QVERIFY(leaders > 0);
}

QTEST_MAIN(TestDisplayView)
#include "tst_displayview.moc"
