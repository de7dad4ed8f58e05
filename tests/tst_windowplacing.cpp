#include "mapview/mappicture.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <QMouseEvent>

// Placing rocks and e-cubes with the mouse, and the redraws that show them.
class TestWindowPlacing : public WindowTestCase
{
    Q_OBJECT
private slots:
    void failingRedrawShowsErrorBox();
    void placeWithRealMouse();
    void placementCancelAndName();
    void placementDoubleClick();
    void placementRefusals();
    void badDiameterFailsRedraw();
    void baseNameRows();
};

void TestWindowPlacing::failingRedrawShowsErrorBox()
{
    FormProbe p = probe();
    // The caption comes from the executable's file name, not from the name
    // the application gives itself.
    QCoreApplication::setApplicationName(QStringLiteral("Térképszerkesztő"));
    // Away from the row, whose object would be framed on the picture.
    p.StringGrid1()->setCurrentCell(4, 0);
    p.setRow(1, { "szikla 4", "", "100", "30" });
    p.redraw();
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].caption, QStringLiteral("tst_windowplacing"));
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'' is not a valid integer value."));
    // The window goes on: the next command works.
    p.setRow(1, { "szikla 4", "100", "100", "30" });
    p.redraw();
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(p.map().mapcache(), p.map().picture());
}

void TestWindowPlacing::placeWithRealMouse()
{
    FormProbe p = probe();
    dialogs().inputs << QStringLiteral("30");
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseMove(p.Image1(), QPoint(250, 300));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("250"));
    // The position is the last move's, not the press's.
    QTest::mousePress(p.Image1(), Qt::LeftButton, Qt::ShiftModifier, QPoint(251, 301));
    QTest::mouseRelease(p.Image1(), Qt::LeftButton, Qt::ShiftModifier, QPoint(251, 301));
    QCOMPARE(dialogs().asked.size(), 1);
    QCOMPARE(dialogs().asked[0].title, QStringLiteral("Adatbevitel"));
    QCOMPARE(dialogs().asked[0].prompt, QStringLiteral("A szikla átmérője"));
    QCOMPARE(dialogs().asked[0].initial, QString());
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QStringList row;
    for (int column = 0; column < 4; ++column)
        row << p.cell(column, 1);
    // Y counts up from the bottom of the 800-pixel map: the move to (250, 300) gives X 250 and Y
    // 800 - 300 = 500, while the press would have given 251 and 499. R is a diameter, so the
    // circle's left edge is at 250 - 30 / 2 = 235, the pixel looked at next.
    QCOMPARE(row, (QStringList{ "szikla 1", "250", "500", "30" }));
    // The circle is drawn and kept in mapcache.
    QCOMPARE(p.map().mapcache().pixelColor(235, 300), QColor(Qt::black));

    QTest::mouseClick(p.Image1(), Qt::MiddleButton, {}, QPoint(100, 100));
    // endRow() is one past the last named row, so 2 means the middle button added nothing.
    QCOMPARE(p.table().endRow(), 2);
    QCOMPARE(p.cell(ObjectTable::X, 2), QString());
}

void TestWindowPlacing::placementCancelAndName()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "1", "1", "1" });
    // The empty name ends the list before this row. The redraw therefore does not trip over "old",
    // and the next placement lands here.
    p.setRow(2, { "", "7", "8", "old" });
    p.redraw();
    const QImage before = p.map().mapcache();
    p.setRow(1, { "szikla 1", "400", "400", "40" }); // would show after a redraw
    QString shown;
    // Runs while the diameter is being asked for, when the proposed name already stands in the
    // row.
    dialogs().whileAsking = [&] { shown = p.cell(ObjectTable::Name, 2); };
    p.press(Qt::LeftButton); // no answer: cancelled
    QCOMPARE(shown, QStringLiteral("szikla 2"));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QString());
    // A cancel takes the name back and empties R, but leaves X and Y alone.
    QCOMPARE(p.cell(ObjectTable::R, 2), QString());
    QCOMPARE(p.cell(ObjectTable::X, 2), QStringLiteral("7"));
    QCOMPARE(p.cell(ObjectTable::Y, 2), QStringLiteral("8"));
    QCOMPARE(p.map().mapcache(), before);
    // The emptied R is one step of the history; neither the cancel nor its
    // undo draws the map.
    QVERIFY(showActive());
    // One undo must bring back "old" without showing the interim "szikla 2", so that name is no
    // step of its own.
    QTest::keyClick(p.StringGrid1(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::R, 2), QStringLiteral("old"));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QString());
    QCOMPARE(p.map().mapcache(), before);
    QVERIFY(dialogs().errors.isEmpty());
}

void TestWindowPlacing::placementDoubleClick()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseMove(p.Image1(), QPoint(40, 60));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("40"));
    // What Qt delivers for a double click: press, release, then the second
    // press as a double-click event only, and its release.
    QTest::mouseClick(p.Image1(), Qt::RightButton, {}, QPoint(40, 60));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(40, 60), p.Image1()->mapToGlobal(QPointF(40, 60)),
                            Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(p.Image1(), &doubleClick);
    QTest::mouseRelease(p.Image1(), Qt::RightButton, {}, QPoint(40, 60));
    // Two rows mean the double-click event counted as a second press; a handler for plain presses
    // alone would leave endRow() at 2.
    QCOMPARE(p.table().endRow(), 3);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 1"));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("e-kocka 2"));
    QCOMPARE(p.cell(ObjectTable::R, 2), QStringLiteral("4"));
    QCOMPARE(p.cell(ObjectTable::Y, 2), QStringLiteral("740"));
}

void TestWindowPlacing::placementRefusals()
{
    FormProbe p = probe();
    // Names in rows 1 to 198 fill the table, which puts endRow() at 199.
    for (int row = 1; row <= 198; ++row)
        p.setRow(row, { QStringLiteral("e-kocka %1").arg(row), "1", "1", "4" });
    p.press(Qt::LeftButton);
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY(dialogs().errors[0].text.contains(QStringLiteral("full")));
    // The refusal comes before the question, so nobody types a diameter that has no row to go to.
    QVERIFY(dialogs().asked.isEmpty());
    QCOMPARE(p.table().endRow(), 199);
}

void TestWindowPlacing::badDiameterFailsRedraw()
{
    FormProbe p = probe();
    dialogs().inputs << QStringLiteral("harminc");
    const QImage before = p.map().mapcache();
    p.press(Qt::LeftButton);
    // Unlike a cancel, a bad answer stays in the row as typed; it is the redraw after it that
    // fails and leaves mapcache() as it was.
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("harminc"));
    // No move came before the press, so the position is still 0.
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("0"));
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'harminc' is not a valid integer value."));
    QCOMPARE(p.map().mapcache(), before);
}

void TestWindowPlacing::baseNameRows()
{
    FormProbe p = probe();
    const QColor text = form().palette().color(QPalette::WindowText);
    // The top of "É"'s accent is the top of the text, on row 780.
    const QRect alfa = boxOf(p.map().background().copy(0, 700, 400, 100), text).translated(0, 700);
    // The box is measured inside the copied strip, so it is moved back by the strip's corner: row
    // 80 of the copy is row 780 of the map.
    const QRect beta = boxOf(p.map().background().copy(700, 700, 100, 100), text).translated(700, 700);
    QCOMPARE(alfa.top(), 780);
    QCOMPARE(beta.top(), 780);
    // QRect::bottom() is the last row inside the box, so 780 to 790 is a height of 11 rows.
    QCOMPARE(alfa.bottom(), 790);
    QCOMPARE(beta.bottom(), 790);
    QCOMPARE(alfa.left(), 0);
    QVERIFY(beta.left() == 700 || beta.left() == 701);
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it or
// the program does not link.
QTEST_MAIN(TestWindowPlacing)
#include "tst_windowplacing.moc"
