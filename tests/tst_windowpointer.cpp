#include "mapview/mappicture.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>

// The pointer over the map and the window: read-outs, the crosshair, the hit test and what the screen is asked to paint.
class TestWindowPointer : public WindowTestCase
{
    Q_OBJECT
private slots:
    void trackingWithRealMouse();
    void zoomedViewFollowsThePointer_data();
    void zoomedViewFollowsThePointer();
    void bareSurfaceRestores();
    void repeatedMoveFailureShownOnce();
    void helpBoxTakesMoves();
    void dragPastTheEdgeKeepsTheLastPoint();
    void readOutsBeforeMoveErrorBox();
    void nothingTracksAfterDestroy();
    void moveRepaintsOnlyWhatChanged();
    void screenShowsTheLastMove_data();
    void screenShowsTheLastMove();
    void hitTestFollowsTyping();
};

namespace {

// Records the regions a widget is asked to paint.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
};

} // namespace

namespace {

// A window whose destruction has begun and goes no further.
class DestroyedForm : public TForm1
{
public:
    using TForm1::TForm1;
    using TForm1::FormDestroy;
};

} // namespace

void TestWindowPointer::trackingWithRealMouse()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "250", "500", "20" });
    p.redraw();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QVERIFY(p.Image1()->hasMouseTracking());
    QVERIFY(p.clientArea()->hasMouseTracking());

    QTest::mouseMove(p.Image1(), QPoint(250, 300));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("250"));
    QCOMPARE(p.egery()->text(), QStringLiteral("500"));
    QCOMPARE(p.objektum()->text(), QStringLiteral("szikla 1"));
    QCOMPARE(p.map().picture().pixelColor(10, 300), QColor(255, 0, 0));
    QCOMPARE(p.map().picture().pixelColor(250, 790), QColor(255, 0, 0));

    QTest::mouseMove(p.Image1(), QPoint(600, 100));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("600"));
    QCOMPARE(p.egery()->text(), QStringLiteral("700"));
    QCOMPARE(p.objektum()->text(), QStringLiteral("Marsi homok"));
    QCOMPARE(p.map().picture().pixelColor(10, 300), p.map().mapcache().pixelColor(10, 300));
}

void TestWindowPointer::zoomedViewFollowsThePointer_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("pointer"); // on the map, in the view's pixels
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("50 %") << QSize(696, 480) << QPoint(125, 151) << QPoint(250, 302);
    QTest::newRow("50 %, second pixel") << QSize(696, 480) << QPoint(126, 151) << QPoint(252, 302);
    QTest::newRow("80 %") << QSize(1366, 700) << QPoint(200, 241) << QPoint(250, 301);
    QTest::newRow("80 %, last pixel") << QSize(1366, 700) << QPoint(639, 639) << QPoint(798, 798);
}

void TestWindowPointer::zoomedViewFollowsThePointer()
{
    QFETCH(QSize, window);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, cell);
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "250", "500", "40" });
    p.redraw();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    form().resize(window);
    QTRY_VERIFY(p.Image1()->zoom() < 1);
    QTest::mouseMove(p.Image1(), pointer);
    QTRY_COMPARE(p.egerx()->text(), QString::number(cell.x()));
    QCOMPARE(p.egery()->text(), QString::number(800 - cell.y()));
    // The crosshair runs through the pointer, one pixel of the view wide,
    // and the rock under it is drawn at the view's size.
    QTest::qWait(50);
    const QImage shown = p.Image1()->grab().toImage();
    const QColor red(255, 0, 0);
    QCOMPARE(shown.pixelColor(pointer.x(), 5), red);
    QCOMPARE(shown.pixelColor(5, pointer.y()), red);
    QVERIFY(shown.pixelColor(pointer.x() + 1, 5) != red);
    QVERIFY(shown.pixelColor(pointer.x() - 1, 5) != red);
    QVERIFY(shown.pixelColor(5, pointer.y() + 1) != red);
    const qreal zoom = p.Image1()->zoom();
    const QColor outline = shown.pixelColor(int((250 - 20 + 0.5) * zoom), int((300 + 0.5) * zoom + 3));
    QVERIFY2(outline.green() < 175, qPrintable(outline.name()));
    // The map in the window's memory is the map at 100 %, as ever.
    QCOMPARE(p.map().picture().size(), QSize(800, 800));
    QCOMPARE(p.map().picture().pixelColor(cell.x(), 5), red);
}

void TestWindowPointer::bareSurfaceRestores()
{
    FormProbe p = probe();
    form().resize(1200, 900);
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseMove(p.Image1(), QPoint(400, 400));
    QTRY_VERIFY(p.map().picture() != p.map().mapcache());
    QTest::mouseMove(p.clientArea(), QPoint(830, 400));
    QTRY_VERIFY(p.map().picture() == p.map().mapcache());
    // The labels keep their texts off the map.
    QCOMPARE(p.egerx()->text(), QStringLiteral("400"));
}

void TestWindowPointer::repeatedMoveFailureShownOnce()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "sok", "100", "30" });
    p.moveOverMap(10, 10);
    p.moveOverMap(11, 10);
    p.moveOverMap(12, 10);
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'sok' is not a valid integer value."));
    // Coordinates and crosshair are updated before the failure.
    QCOMPARE(p.egerx()->text(), QStringLiteral("12"));
    QCOMPARE(p.map().picture().pixelColor(12, 500), QColor(255, 0, 0));
    // Editing any cell, through the grid, shows the next failure again.
    p.table().setCell(ObjectTable::R, 1, QStringLiteral("31"));
    p.moveOverMap(13, 10);
    QCOMPARE(dialogs().errors.size(), 2);
    // So does a different failure, and the same one after a move that succeeded.
    p.table().setCell(ObjectTable::X, 1, QStringLiteral("sok2"));
    p.moveOverMap(14, 10);
    QCOMPARE(dialogs().errors.size(), 3);
    QCOMPARE(dialogs().errors[2].text, QStringLiteral("'sok2' is not a valid integer value."));
    p.table().setCell(ObjectTable::X, 1, QStringLiteral("100"));
    p.moveOverMap(15, 10);
    p.table().setCell(ObjectTable::X, 1, QStringLiteral("sok2"));
    p.moveOverMap(16, 10);
    QCOMPARE(dialogs().errors.size(), 4);
    // Another bad cell under the pointer is another failure, with no edit between.
    p.setRow(1, { "szikla 1", "100", "rossz", "30" });
    p.setRow(2, { "szikla 2", "hiba", "100", "30" });
    p.moveOverMap(100, 10);
    p.moveOverMap(101, 10);
    p.moveOverMap(300, 10);
    QCOMPARE(dialogs().errors.size(), 6);
    QCOMPARE(dialogs().errors[4].text, QStringLiteral("'rossz' is not a valid integer value."));
    QCOMPARE(dialogs().errors[5].text, QStringLiteral("'hiba' is not a valid integer value."));
}

void TestWindowPointer::helpBoxTakesMoves()
{
    FormProbe p = probe();
    form().resize(1200, 900);
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseMove(p.Image1(), QPoint(20, 20));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("20"));
    p.toggleHelp();
    QVERIFY(p.Memo1()->isVisible());
    QTest::mouseMove(p.Memo1()->viewport(), QPoint(300, 300));
    QTest::qWait(20);
    QCOMPARE(p.egerx()->text(), QStringLiteral("20"));
    QVERIFY(p.map().picture() != p.map().mapcache()); // the last crosshair stays
    p.toggleHelp();
    QCOMPARE(p.map().picture(), p.map().mapcache());
}

void TestWindowPointer::dragPastTheEdgeKeepsTheLastPoint()
{
    FormProbe p = probe();
    form().resize(1200, 900);
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QWidget *map = p.Image1();
    QTest::mouseMove(map, QPoint(790, 10));
    QTest::mousePress(map, Qt::MiddleButton, {}, QPoint(790, 10));
    // With a button held, the map keeps getting the moves past its edge.
    for (const QPoint &off : { QPoint(805, 10), QPoint(790, -5), QPoint(-3, 400) }) {
        QMouseEvent drag(QEvent::MouseMove, off, map->mapToGlobal(QPointF(off)), Qt::NoButton, Qt::MiddleButton,
                         Qt::NoModifier);
        QApplication::sendEvent(map, &drag);
    }
    QTest::mouseRelease(map, Qt::MiddleButton, {}, QPoint(790, 10));
    QCOMPARE(p.egerx()->text(), QStringLiteral("790"));
    QCOMPARE(p.egery()->text(), QStringLiteral("790"));
}

void TestWindowPointer::readOutsBeforeMoveErrorBox()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "sok", "100", "30" });
    QStringList shown;
    dialogs().onError = [&] {
        shown << p.egerx()->text() << p.egery()->text()
              << (p.map().picture().pixelColor(12, 500) == QColor(255, 0, 0) ? "crosshair" : "no crosshair");
    };
    p.moveOverMap(12, 10);
    QCOMPARE(shown, (QStringList{ "12", "790", "crosshair" }));
}

void TestWindowPointer::nothingTracksAfterDestroy()
{
    DestroyedForm form(&dialogs(), fileio::SystemCalls::system());
    FormProbe p(form);
    form.resize(1200, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.FormDestroy();
    // A move over the bare surface, an edit of a cell or a button reach no handler any more.
    QTest::mouseMove(p.clientArea(), QPoint(830, 400));
    QMouseEvent move(QEvent::MouseMove, QPointF(830, 400), p.clientArea()->mapToGlobal(QPointF(830, 400)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p.clientArea(), &move);
    p.table().setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // Nor does a button.
    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(dialogs().offered.isEmpty());
}

void TestWindowPointer::moveRepaintsOnlyWhatChanged()
{
    FormProbe p = probe();
    form().resize(1200, 900);
    QVERIFY(showActive());
    QTest::mouseMove(p.Image1(), QPoint(100, 100));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("100"));
    QTest::qWait(50);

    PaintLog map(p.Image1());
    PaintLog name(p.objektum());
    PaintLog x(p.egerx());
    QTest::mouseMove(p.Image1(), QPoint(200, 300));
    QTRY_VERIFY(map.paints > 0);
    QTest::qWait(50);
    // The old and the new crosshair's rows and columns, nothing between them.
    QRegion lines;
    for (const QRect &line : { QRect(0, 100, 800, 1), QRect(0, 300, 800, 1), QRect(100, 0, 1, 800), QRect(200, 0, 1, 800) })
        lines += line;
    QCOMPARE(map.painted, lines);
    QVERIFY(x.paints > 0);
    QCOMPARE(name.paints, 0); // still "Marsi homok"
}

void TestWindowPointer::screenShowsTheLastMove_data()
{
    QTest::addColumn<QStringList>("steps");
    // m x y: a pointer move over the map; e x y: over the bare window
    // surface; r: a redraw with one more rock; s: wait until the screen
    // shows it all, as it also must after the last step.
    QStringList sweep;
    for (int i = 0; i < 60; ++i)
        sweep << QStringLiteral("m %1 %2").arg(i * 13 % 800).arg(i * 29 % 800);
    QTest::newRow("a sweep") << sweep;
    QTest::newRow("each move shown") << QStringList{ "m 100 100", "s", "m 200 300", "s", "m 200 301", "s", "m 700 301" };
    QTest::newRow("sweep shown, then off the map") << (sweep + QStringList{ "s", "e 830 400" });
    QTest::newRow("off the map and back") << QStringList{ "m 400 400", "s", "e 830 400", "s", "m 401 402" };
    QTest::newRow("redraw amid moves") << QStringList{ "m 100 100", "s", "m 150 120", "r", "s", "m 170 130", "r" };
}

void TestWindowPointer::screenShowsTheLastMove()
{
    QFETCH(QStringList, steps);
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "250", "500", "80" });
    p.redraw();
    form().resize(1200, 900);
    QVERIFY(showActive());
    // What the window's surface holds, not a fresh rendering of it.
    const auto onScreen = [&](QWidget *widget) {
        const QRect rect(widget->mapTo(&form(), QPoint()), widget->size());
        return form().screen()->grabWindow(form().winId()).toImage().copy(rect).convertToFormat(QImage::Format_RGB32);
    };
    const auto shown = [&] {
        QTRY_COMPARE(onScreen(p.Image1()), p.map().picture());
        for (QLabel *label : { p.egerx(), p.egery(), p.objektum() })
            QTRY_COMPARE(onScreen(label), label->grab().toImage().convertToFormat(QImage::Format_RGB32));
    };
    int rocks = 1;
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("s")) {
            shown();
        } else if (words[0] == QLatin1String("r")) {
            ++rocks;
            p.setRow(rocks, { QStringLiteral("szikla %1").arg(rocks), QString::number(100 * rocks), "300", "40" });
            p.redraw();
        } else {
            QWidget *target = words[0] == QLatin1String("m") ? static_cast<QWidget *>(p.Image1()) : p.clientArea();
            QTest::mouseMove(target, QPoint(words[1].toInt(), words[2].toInt()));
        }
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(step));
    }
    shown();
}

void TestWindowPointer::hitTestFollowsTyping()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "100", "700", "60" });
    QVERIFY(showActive());
    p.moveOverMap(100, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("szikla 1"));

    // X typed anew in its cell, keystroke by keystroke: the next move sees it.
    p.StringGrid1()->setCurrentCell(0, ObjectTable::X);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0); // 1000
    p.moveOverMap(100, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("Marsi homok"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); // 100 again
    p.moveOverMap(101, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("szikla 1"));
    // A name cleared ends the list there; a bad cell fails the move.
    p.setRow(1, { "", "100", "700", "60" });
    p.moveOverMap(102, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("Marsi homok"));
    p.setRow(1, { "szikla 1", "sok", "700", "60" });
    p.moveOverMap(103, 100);
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'sok' is not a valid integer value."));
}

QTEST_MAIN(TestWindowPointer)
#include "tst_windowpointer.moc"
