/*
 * Runs the window's commands end to end and checks what reaches the table, the labels, the map
 * images and the screen. A FormProbe reaches into the window, while a scripted dialogs object
 * hands out queued answers and records what was asked, so a test queues first and then runs the
 * command. The map has two images: mapcache, which a redraw renews, and picture, which also
 * carries the crosshair drawn by a mouse move. Map heights run upward, so image row r stands for y
 * = 800 - r. Tests with real mouse input show the window first and then poll, because the moves
 * arrive through the event loop.
 */
#include "mapview/mapstate.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>

// Lets closing_data() put a QList of answers into a test-data column, since Qt Test carries column
// values as meta-types.
Q_DECLARE_METATYPE(Dialogs::Answer)

namespace {

// Compared line by line with the help box, so the blanks at line ends and the empty entries are
// part of the expected text.
const QStringList helpLines = {
        "Sziasztok!",
        "",
        "Ez a program egy kiváló példa a rossz, összecsapott minden finomságot nélkülöző programozásra. Viszont órák alatt ",
        "elkészült.",
        "",
        "A program megírásának oka az, hogy nem tudom garantálni a canon350d-vel készült fényképek használhatóságát. Nincs ",
        "spec. objektív ezért billegetni kellene a kamerát, ami viszont használhatatlan leképezést okozna.",
        "",
        "A pálya megépítése után egy kommersz mérőszalaggal megmérjük a sziklák és e-kockák pozicióját és az adatokat a ",
        "map.bin fájlba pumpáljuk. A fájt minden csapat megkapja és a földi központban külön gépen futni fog a program. A ",
        "mellékelt map.bin tesztfájl csak egy lehetséges verzió. Az e-kockák számát 20-ra kell csökkentettem, mivel csak most ",
        "látszik milyen nagy lenne a zsúfoltság.",
        "",
        "A fájl szerkezete:",
        "",
        "adatbazistype = record",
        "        t : word;   // (1..99) = szikla sorszám   (101..199) = e-kocka sorszám  ",
        "        x : word;  // (az objektum közepének x koordinátája centiméterben)",
        "        y : word;  // (az objektum közepének y koordinátája centiméterben)",
        "        r : word;  // (az objektum maximális átmérője centiméterben)",
        "            end;",
        "",
        "adatbazisfile : file of adatbazistype;",
        "",
        "A fájl neve alapesetben map.bin",
        "",
        "A program nem vizsgál bevitelnél semmit ezért szívfájdalom nélkül akar nullával osztani,stb.. ",
        "Sorry.",
        "",
        "",
        "A kiírást ??? gomb eltünteti."
};

} // namespace

// The commands behind the map, the buttons and the window's closing.
class TestWindowCommands : public WindowTestCase
{
    Q_OBJECT
private slots:
    // Qt Test finds the tests through these slot declarations and runs them in this order; a
    // method not declared as a slot is not run. A slot ending in _data is called first and
    // supplies the rows for the slot named without that ending.
    void failingRedrawShowsErrorBox();
    void trackingWithRealMouse();
    void bareSurfaceRestores();
    void repeatedMoveFailureShownOnce();
    void helpBoxTakesMoves();
    void placeWithRealMouse();
    void dragPastTheEdgeKeepsTheLastPoint();
    void placementCancelAndName();
    void placementDoubleClick();
    void placementRefusals();
    void badDiameterFailsRedraw();
    void saveAndLoadThroughWindow();
    void dialogsRememberPaths();
    void loadFailureRedraws();
    void correction();
    void correctionButtonDisabled();
    void helpText();
    void helpToggle();

    void cancelledLoadDoesNotRedraw();
    void correctionAnswerWithBlanks_data();
    void correctionAnswerWithBlanks();
    void readOutsBeforeMoveErrorBox();
    void baseNameRows();
    void closing_data();
    void closing();
    void loadAndSaveMakeTheSavedState();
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
    // Qt drops the filter when this object is destroyed, so a log can be a plain local in a test.
    // It sees only what is painted after its construction, so earlier repaints must have finished
    // by then.
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    // A union of regions: an area painted twice counts once here, while paints counts both events.
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        // False lets the event go on to the widget, which still paints itself; true would swallow
        // the paint.
        return false;
    }
};

} // namespace

// An empty X cell makes the redraw fail with one error box; once the cell is filled, the same
// command works and adds no second box.
void TestWindowCommands::failingRedrawShowsErrorBox()
{
    FormProbe p = probe();
    // The caption comes from the executable's file name, not from the name
    // the application gives itself.
    QCoreApplication::setApplicationName(QStringLiteral("Térképszerkesztő"));
    // The application name set above is global to the process and is not put back here, so the
    // caption check in closing() also runs under it.
    p.setRow(1, { "szikla 4", "", "100", "30" });
    p.redraw();
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].caption, QStringLiteral("tst_windowcommands"));
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'' is not a valid integer value."));
    // The window goes on: the next command works.
    p.setRow(1, { "szikla 4", "100", "100", "30" });
    p.redraw();
    QCOMPARE(dialogs().errors.size(), 1);
    // No mouse move has drawn a crosshair, so after the redraw both images are the same.
    QCOMPARE(p.map().mapcache(), p.map().picture());
}

void TestWindowCommands::trackingWithRealMouse()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "250", "500", "20" });
    p.redraw();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    // Without mouse tracking Qt sends moves only while a button is held. The map needs them to
    // draw the crosshair and the surface around it needs them to take the crosshair away.
    QVERIFY(p.Image1()->hasMouseTracking());
    QVERIFY(p.clientArea()->hasMouseTracking());

    // Image row 300 is y 800 - 300 = 500, the centre of the rock, so the name label shows it. The
    // two red pixels lie far from the pointer, one on each line, which shows that the lines run
    // across the map.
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
    // The crosshair has moved to row 100, so the pixel on row 300 must be back to its cached
    // colour and not stay red.
    QCOMPARE(p.map().picture().pixelColor(10, 300), p.map().mapcache().pixelColor(10, 300));
}

void TestWindowCommands::bareSurfaceRestores()
{
    FormProbe p = probe();
    // The map is 800 pixels wide, so the larger window leaves bare surface at x 830 for the second
    // move.
    form().resize(1200, 900);
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseMove(p.Image1(), QPoint(400, 400));
    // Waits until the crosshair is really drawn; otherwise the equality checked below could hold
    // before anything was restored.
    QTRY_VERIFY(p.map().picture() != p.map().mapcache());
    QTest::mouseMove(p.clientArea(), QPoint(830, 400));
    QTRY_VERIFY(p.map().picture() == p.map().mapcache());
    QVERIFY(p.map().restored());
    // The labels keep their texts off the map.
    QCOMPARE(p.egerx()->text(), QStringLiteral("400"));
}

void TestWindowCommands::repeatedMoveFailureShownOnce()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "sok", "100", "30" });
    // Three moves fail in the same way and only the first opens a box; otherwise each bit of mouse
    // travel would bring up another.
    p.moveOverMap(10, 10);
    p.moveOverMap(11, 10);
    p.moveOverMap(12, 10);
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'sok' is not a valid integer value."));
    // Coordinates and crosshair are updated before the failure.
    QCOMPARE(p.egerx()->text(), QStringLiteral("12"));
    // Image row 500 is far from the pointer's row 10, so the red here belongs to the vertical line
    // at x 12.
    QCOMPARE(p.map().picture().pixelColor(12, 500), QColor(255, 0, 0));
    // Editing any cell, through the grid, shows the next failure again.
    p.StringGrid1()->item(0, 3)->setText(QStringLiteral("31"));
    p.moveOverMap(13, 10);
    QCOMPARE(dialogs().errors.size(), 2);
    // So does a different failure, and the same one after a move that succeeded.
    p.StringGrid1()->item(0, 1)->setText(QStringLiteral("sok2"));
    p.moveOverMap(14, 10);
    QCOMPARE(dialogs().errors.size(), 3);
    QCOMPARE(dialogs().errors[2].text, QStringLiteral("'sok2' is not a valid integer value."));
    // The move to 15 succeeds and so ends the run of failures; the same message at 16 then counts
    // as new and makes the fourth box.
    p.table().setCell(ObjectTable::X, 1, QStringLiteral("100"));
    p.moveOverMap(15, 10);
    p.table().setCell(ObjectTable::X, 1, QStringLiteral("sok2"));
    p.moveOverMap(16, 10);
    QCOMPARE(dialogs().errors.size(), 4);
}

void TestWindowCommands::helpBoxTakesMoves()
{
    FormProbe p = probe();
    form().resize(1200, 900);
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseMove(p.Image1(), QPoint(20, 20));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("20"));
    p.toggleHelp();
    QVERIFY(p.Memo1()->isVisible());
    // The help box lies over the map and takes the move itself, so the read-out must stay at 20.
    QTest::mouseMove(p.Memo1()->viewport(), QPoint(300, 300));
    // No change is expected, so there is nothing to poll for; the wait gives a stray move time to
    // arrive.
    QTest::qWait(20);
    QCOMPARE(p.egerx()->text(), QStringLiteral("20"));
    QVERIFY(p.map().picture() != p.map().mapcache()); // the last crosshair stays
    // Hiding the help box redraws the map, which also clears the crosshair that was left standing.
    p.toggleHelp();
    QCOMPARE(p.map().picture(), p.map().mapcache());
}

void TestWindowCommands::placeWithRealMouse()
{
    FormProbe p = probe();
    // A left press places a rock and asks for its diameter, so the answer has to be queued before
    // the press.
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
    QCOMPARE(p.StringGrid1()->item(0, 0)->text(), QStringLiteral("szikla 1"));
    QStringList row;
    for (int column = 0; column < 4; ++column)
        row << p.cell(column, 1);
    // The last move was to (250, 300), which gives y 800 - 300 = 500. Using the press at (251,
    // 301) would have stored 251 and 499.
    QCOMPARE(row, (QStringList{ "szikla 1", "250", "500", "30" }));
    // The circle is drawn and kept in mapcache.
    QCOMPARE(p.map().mapcache().pixelColor(235, 300), QColor(Qt::black));

    // The middle button places nothing: row 2 is still the first free row and its cells stay
    // empty.
    QTest::mouseClick(p.Image1(), Qt::MiddleButton, {}, QPoint(100, 100));
    QCOMPARE(p.table().endRow(), 2);
    QCOMPARE(p.cell(ObjectTable::X, 2), QString());
}

void TestWindowCommands::dragPastTheEdgeKeepsTheLastPoint()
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
        // Built by hand and sent straight to the map, because the three positions lie outside it:
        // to the right, above and to the left.
        QMouseEvent drag(QEvent::MouseMove, off, map->mapToGlobal(QPointF(off)), Qt::NoButton, Qt::MiddleButton,
                         Qt::NoModifier);
        QApplication::sendEvent(map, &drag);
    }
    QTest::mouseRelease(map, Qt::MiddleButton, {}, QPoint(790, 10));
    // The outside moves are ignored, not clamped. The point stays that of the move to (790, 10),
    // with mapy 800 - 10 = 790; clamping the last one, x -3, would have left another x.
    QCOMPARE(p.map().mapx(), 790);
    QCOMPARE(p.map().mapy(), 790);
    QCOMPARE(p.egerx()->text(), QStringLiteral("790"));
}

void TestWindowCommands::placementCancelAndName()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "1", "1", "1" });
    // An empty name ends the list, so the placement takes row 2 although its other cells are
    // filled and row 3 has a name.
    p.setRow(2, { "", "7", "8", "old" });
    p.redraw();
    const QImage before = p.map().mapcache();
    p.setRow(3, { "szikla 9", "400", "400", "40" }); // would show after a redraw
    QString shown;
    // Reads the grid while the question is open, which shows that the name is written before the
    // diameter is asked for.
    dialogs().whileAsking = [&] { shown = p.StringGrid1()->item(1, 0)->text(); };
    p.press(Qt::LeftButton); // no answer: cancelled
    QCOMPARE(shown, QStringLiteral("szikla 2"));
    // Cancelling clears the name and the diameter, even the earlier "old", so the row is free
    // again. X and Y keep 7 and 8, and the undrawn row 3 shows that no redraw follows.
    QCOMPARE(p.cell(ObjectTable::Name, 2), QString());
    QCOMPARE(p.cell(ObjectTable::R, 2), QString());
    QCOMPARE(p.cell(ObjectTable::X, 2), QStringLiteral("7"));
    QCOMPARE(p.cell(ObjectTable::Y, 2), QStringLiteral("8"));
    QCOMPARE(p.map().mapcache(), before);
}

void TestWindowCommands::placementDoubleClick()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseMove(p.Image1(), QPoint(40, 60));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("40"));
    // What Qt delivers for a double click: press, release, then the second
    // press as a double-click event only, and its release.
    QTest::mouseClick(p.Image1(), Qt::RightButton, {}, QPoint(40, 60));
    // A handler for plain presses alone would miss this event and place only one e-kocka for two
    // quick clicks.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(40, 60), p.Image1()->mapToGlobal(QPointF(40, 60)),
                            Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(p.Image1(), &doubleClick);
    QTest::mouseRelease(p.Image1(), Qt::RightButton, {}, QPoint(40, 60));
    // Both presses placed an object, in rows 1 and 2, with the fixed diameter 4 and no question.
    // Both use the position of the last move, y 800 - 60 = 740.
    QCOMPARE(p.table().endRow(), 3);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 1"));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("e-kocka 2"));
    QCOMPARE(p.cell(ObjectTable::R, 2), QStringLiteral("4"));
    QCOMPARE(p.cell(ObjectTable::Y, 2), QStringLiteral("740"));
}

void TestWindowCommands::placementRefusals()
{
    FormProbe p = probe();
    // Names in rows 1 to 198 fill the table: endRow is then 199 and a placement finds no row to
    // take.
    for (int row = 1; row <= 198; ++row)
        p.setRow(row, { QStringLiteral("e-kocka %1").arg(row), "1", "1", "4" });
    p.press(Qt::LeftButton);
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY(dialogs().errors[0].text.contains(QStringLiteral("full")));
    // The refusal comes before the question, so the user does not type a diameter that has nowhere
    // to go.
    QVERIFY(dialogs().asked.isEmpty());
    QCOMPARE(p.table().endRow(), 199);
}

void TestWindowCommands::badDiameterFailsRedraw()
{
    FormProbe p = probe();
    dialogs().inputs << QStringLiteral("harminc");
    const QImage before = p.map().mapcache();
    p.press(Qt::LeftButton);
    // The answer goes into the cell as typed; it is the redraw after the placement that fails on
    // it. The new row therefore stays in the table while the cached image keeps its old content.
    // No move came first, so X is 0.
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("harminc"));
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("0"));
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'harminc' is not a valid integer value."));
    QCOMPARE(p.map().mapcache(), before);
}

void TestWindowCommands::saveAndLoadThroughWindow()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    // The values test the file format: 65535 is the largest number a 16-bit word holds, and 256
    // and 258 are 0x0100 and 0x0102, so swapped bytes would change them.
    p.setRow(1, { "szikla 3", "250", "500", "30" });
    p.setRow(2, { "e-kocka 12", "1", "65535", "4" });
    p.setRow(3, { "szikla 1", "256", "258", "0" });
    dialogs().files << path;
    p.save();
    QVERIFY(dialogs().errors.isEmpty());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile fixture(QStringLiteral(TERKEP_FIXTURES "/known.bin"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), fixture.readAll());

    TForm1 other(&dialogs());
    // Row 4 is there to be removed: only three rows were saved, so after the load it must be as
    // empty as row 4 of the first window.
    FormProbe(other).setRow(4, { "szikla 9", "9", "9", "9" });
    // Both windows share one dialogs object, and the save has used up the first path, so it is
    // queued again for the load.
    dialogs().files << path;
    FormProbe(other).load();
    QVERIFY(dialogs().errors.isEmpty());
    for (int row = 1; row <= 4; ++row)
        for (int column = 0; column < 4; ++column)
            QCOMPARE(FormProbe(other).cell(column, row), p.cell(column, row));
    // The load has redrawn the map: the rock at x 250 with diameter 30 has its left edge at 250 -
    // 15 = 235.
    QCOMPARE(FormProbe(other).map().mapcache().pixelColor(235, 300), QColor(Qt::black));
}

void TestWindowCommands::dialogsRememberPaths()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    p.setRow(1, { "szikla 1", "1", "1", "1" });
    const QString saved = dir.filePath(QStringLiteral("a.bin"));
    const QString opened = dir.filePath(QStringLiteral("b.bin"));

    p.save(); // cancelled
    dialogs().files << saved;
    p.save();
    p.save(); // cancelled
    dialogs().files << std::nullopt;
    p.load(); // cancelled
    dialogs().files << opened;
    p.load(); // does not exist: File not found
    // With the queue empty, this load and the save after it are cancelled; they are here to record
    // which path each dialog offers.
    p.load();
    p.save();
    // Save and load remember their paths apart, both starting from map.bin. A cancel changes
    // nothing, while a chosen path is kept even if loading it fails: the sixth offer is b.bin,
    // which does not exist, and the seventh is again the path last saved.
    QCOMPARE(dialogs().offered,
             (QStringList{ "map.bin", "map.bin", saved, "map.bin", "map.bin", opened, saved }));
    QVERIFY(!QFileInfo::exists(opened));
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("File not found."));
    QCOMPARE(dialogs().filters, QStringList(7, QStringLiteral("térképfájl (*.bin)")));
}

void TestWindowCommands::loadFailureRedraws()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two records of four little-endian words each: 1, 1, 1, 1, and then one that starts with 0xc8
    // = 200, a number the loader refuses.
    file.write(QByteArray("\x01\x00\x01\x00\x01\x00\x01\x00\xc8\x00\x01\x00\x01\x00\x01\x00", 16));
    file.close();

    p.setRow(1, { "szikla 1", "400", "400", "40" }); // not drawn yet
    const QImage before = p.map().mapcache();
    dialogs().files << path;
    p.load();
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY(dialogs().errors[0].text.startsWith(QStringLiteral("Record 2 of the map file has t = 200")));
    // Record 1 is valid, yet row 1 keeps its own 400: a file with a bad record changes nothing in
    // this row.
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("400"));
    // Redrawn all the same.
    QVERIFY(p.map().mapcache() != before);
}

void TestWindowCommands::correction()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "400", "400", "40" });
    p.setRow(2, { "e-kocka 1", "100", "100", "4" });
    p.redraw();
    p.setRow(3, { "szikla 2", "600", "600", "40" }); // drawn only by a redraw
    const QImage drawn = p.map().mapcache();

    // With no confirmation queued the answer is No, and the value is then not asked for.
    p.correct(); // No
    QVERIFY(dialogs().asked.isEmpty());
    QCOMPARE(dialogs().confirmed, QStringList{ QStringLiteral("Módosítsam az adatbázisban az átmérőket") });

    // Cancelling the input box gives 0, which changes no diameter and causes no redraw: row 3 is
    // still missing from the image.
    dialogs().confirms << true;
    p.correct(); // the input box cancelled: its initial 0
    QCOMPARE(dialogs().asked.size(), 1);
    QCOMPARE(dialogs().asked[0].title, QStringLiteral("Adatbevitel"));
    QCOMPARE(dialogs().asked[0].prompt, QStringLiteral("Milyen értékkel módosítsam az átmérő adatokat"));
    QCOMPARE(dialogs().asked[0].initial, QStringLiteral("0"));
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("40"));
    QCOMPARE(p.map().mapcache(), drawn);

    // Unlike a cancel, a queued empty string reaches the integer conversion, whose error stops the
    // command before it redraws.
    dialogs().confirms << true;
    dialogs().inputs << QString();
    p.correct();
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(p.map().mapcache(), drawn);

    // The third row is corrected as well, though it was not drawn yet: the command works on the
    // table and not on the picture. Results below zero are kept, as 4 - 5 = -1 shows.
    dialogs().confirms << true;
    dialogs().inputs << QStringLiteral("-5");
    p.correct();
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("35"));
    QCOMPARE(p.cell(ObjectTable::R, 2), QStringLiteral("-1"));
    QCOMPARE(p.cell(ObjectTable::R, 3), QStringLiteral("35"));
    QVERIFY(p.map().mapcache() != drawn);
    // The left edge of row 3 after the correction: 600 - 35 / 2 = 600 - 17 = 583, on image row 800
    // - 600 = 200.
    QCOMPARE(p.map().mapcache().pixelColor(583, 200), QColor(Qt::black));
}

void TestWindowCommands::correctionButtonDisabled()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseClick(p.BitBtn3(), Qt::LeftButton);
    QVERIFY(dialogs().confirmed.isEmpty());
    // Either property is enough here: a button that takes no focus or one that is disabled.
    QCOMPARE(p.BitBtn3()->focusPolicy() == Qt::NoFocus || !p.BitBtn3()->isEnabled(), true);
}

void TestWindowCommands::helpText()
{
    FormProbe p = probe();
    // Checked apart from the text, so that two literals joined by a lost comma show up as a wrong
    // count.
    QCOMPARE(helpLines.size(), 31);
    QCOMPARE(p.Memo1()->toPlainText().split(QLatin1Char('\n')), helpLines);
    QCOMPARE(p.Memo1()->font().pixelSize(), 13);
    QCOMPARE(p.Memo1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(p.Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(p.Memo1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(p.Memo1()->tabChangesFocus());
    QVERIFY(!p.Memo1()->isReadOnly());
    QCOMPARE(p.Memo1()->frameShadow(), QFrame::Sunken);
}

void TestWindowCommands::helpToggle()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QVERIFY(!p.Memo1()->isVisible());
    // Left undrawn so that the image can tell the two clicks apart: the first must not change it,
    // the second must.
    p.setRow(1, { "szikla 1", "400", "400", "40" }); // drawn only by a redraw
    const QImage before = p.map().mapcache();

    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(p.Memo1()->isVisible());
    QCOMPARE(p.map().mapcache(), before); // showing draws nothing
    p.Memo1()->appendPlainText(QStringLiteral("jegyzet"));

    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(!p.Memo1()->isVisible());
    QVERIFY(p.map().mapcache() != before);

    // Showing the box again must not restore the original text, so the added line is still at the
    // end.
    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(p.Memo1()->toPlainText().endsWith(QStringLiteral("jegyzet")));
}

// A cancelled load does nothing at all, whereas a failed one still redraws; here the undrawn row 1
// must stay out of both images.
void TestWindowCommands::cancelledLoadDoesNotRedraw()
{
    FormProbe p = probe();
    const QImage before = p.map().mapcache();
    p.setRow(1, { "szikla 1", "400", "400", "40" });
    dialogs().files << std::nullopt;
    p.load();
    QCOMPARE(dialogs().offered.size(), 1);
    QCOMPARE(p.map().mapcache(), before);
    QCOMPARE(p.map().picture(), before);
}

void TestWindowCommands::correctionAnswerWithBlanks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("error");
    // The conversion skips leading blanks but takes a trailing one as an error. The message quotes
    // the answer with its blanks, and the diameter stays 40.
    QTest::newRow("blanks before") << "  5" << "45" << "";
    QTest::newRow("blank after") << "5 " << "40" << "'5 ' is not a valid integer value.";
    QTest::newRow("blanks around") << " -5 " << "40" << "' -5 ' is not a valid integer value.";
}

void TestWindowCommands::correctionAnswerWithBlanks()
{
    QFETCH(QString, answer);
    QFETCH(QString, diameter);
    QFETCH(QString, error);
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "400", "400", "40" });
    dialogs().confirms << true;
    dialogs().inputs << answer;
    p.correct();
    QCOMPARE(p.cell(ObjectTable::R, 1), diameter);
    // A run without errors is compared as an empty string, so one line serves the rows that
    // succeed and those that fail.
    QCOMPARE(dialogs().errors.isEmpty() ? QString() : dialogs().errors[0].text, error);
}

void TestWindowCommands::readOutsBeforeMoveErrorBox()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "sok", "100", "30" });
    QStringList shown;
    // Runs at the moment the error is reported, so it records what stands behind the box. Checks
    // made after the move could not tell whether the labels were set before the box or after it.
    dialogs().onError = [&] {
        shown << p.egerx()->text() << p.egery()->text()
              << (p.map().picture().pixelColor(12, 500) == QColor(255, 0, 0) ? "crosshair" : "no crosshair");
    };
    // The bad X cell makes the move fail, but only after the read-outs: x is 12 and y is 800 - 10
    // = 790.
    p.moveOverMap(12, 10);
    QCOMPARE(shown, (QStringList{ "12", "790", "crosshair" }));
}

void TestWindowCommands::baseNameRows()
{
    FormProbe p = probe();
    // The names are located on the background by their text colour. Each is searched in its own
    // crop, so that the two do not merge into one box, and the crop's offset is then added to get
    // map coordinates.
    const QColor text = form().palette().color(QPalette::WindowText);
    // The top of "É"'s accent is the top of the text, on row 780.
    const QRect alfa = boxOf(p.map().background().copy(0, 700, 400, 100), text).translated(0, 700);
    const QRect beta = boxOf(p.map().background().copy(700, 700, 100, 100), text).translated(700, 700);
    QCOMPARE(alfa.top(), 780);
    QCOMPARE(beta.top(), 780);
    QCOMPARE(alfa.bottom(), 790);
    QCOMPARE(beta.bottom(), 790);
    // The first name starts at the very edge of the map, while the second may start one column
    // later.
    QCOMPARE(alfa.left(), 0);
    QVERIFY(beta.left() == 700 || beta.left() == 701);
}

void TestWindowCommands::closing_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QList<Dialogs::Answer>>("answers");
    QTest::addColumn<QString>("saveTo"); // in the temporary folder; empty: the dialog is cancelled
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("error");

    using A = Dialogs::Answer;
    // The question appears only when something has changed, so no answer is queued for this row.
    QTest::newRow("unchanged: no question") << false << QList<A>{} << "" << true << "";
    QTest::newRow("No closes") << true << QList<A>{ A::No } << "" << true << "";
    QTest::newRow("Cancel keeps it open") << true << QList<A>{ A::Cancel } << "" << false << "";
    QTest::newRow("Yes saves, then closes") << true << QList<A>{ A::Yes } << "map.bin" << true << "";
    // After Yes, closing depends on the save: a cancelled file dialog or a failed save keeps the
    // window open, so the entries are not lost.
    QTest::newRow("Yes, dialog cancelled") << true << QList<A>{ A::Yes } << "" << false << "";
    // The folder "nowhere" is not created in the temporary directory, which makes the save fail.
    QTest::newRow("Yes, save fails") << true << QList<A>{ A::Yes } << "nowhere/map.bin" << false << "File not found.";
}

void TestWindowCommands::closing()
{
    QFETCH(bool, edit);
    QFETCH(QList<Dialogs::Answer>, answers);
    QFETCH(QString, saveTo);
    QFETCH(bool, closed);
    QFETCH(QString, error);

    QTemporaryDir dir;
    FormProbe p = probe();
    const QStringList row = { "szikla 3", "250", "500", "30" };
    if (edit)
        p.setRow(1, row);
    dialogs().saveAnswers = answers;
    // An empty optional stands for a cancelled file dialog. Rows that never reach the dialog leave
    // this entry unused.
    dialogs().files << (saveTo.isEmpty() ? std::optional<QString>() : dir.filePath(saveTo));
    QVERIFY(showActive());

    QCOMPARE(form().close(), closed);
    QCOMPARE(dialogs().savePrompts.size(), edit ? 1 : 0);
    if (edit) {
        QCOMPARE(dialogs().savePrompts[0].caption, QStringLiteral("tst_windowcommands"));
        QCOMPARE(dialogs().savePrompts[0].text, QStringLiteral("A térkép változott. Mentsem a változásokat?"));
    }
    QCOMPARE(form().isVisible(), !closed);
    QCOMPARE(dialogs().errors.isEmpty() ? QString() : dialogs().errors[0].text, error);
    if (saveTo == QLatin1String("map.bin") && closed) {
        QFile saved(dir.filePath(saveTo));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // One record of little-endian words: 0300 is 3 for szikla 3, fa00 is 250, f401 is 0x01f4 =
        // 500 and 1e00 is 30.
        QCOMPARE(saved.readAll(), QByteArray::fromHex("0300fa00f4011e00"));
    }
    // Nothing asked again changes the entries.
    if (edit)
        QCOMPARE(p.cell(ObjectTable::Name, 1), row[0]);
}

// Whether there is something to save is judged by comparing the entries with those last saved or
// loaded, so an edit that is undone by hand raises no question. The steps share one window and
// build on each other's saved state.
void TestWindowCommands::loadAndSaveMakeTheSavedState()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    FormProbe p = probe();
    QVERIFY(showActive());

    // Typing a value and typing the old one back is no change.
    p.StringGrid1()->setCurrentCell(0, 0);
    // The first key opens the cell's editor, which then has the focus; the Backspace therefore
    // goes to the focus widget and not to the grid.
    QTest::keyClick(p.StringGrid1(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());

    // Closing has only hidden the window, so it comes back with its entries and its saved state.
    form().show();
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    dialogs().files << path;
    p.save();
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());

    form().show();
    p.setRow(1, { "szikla 2", "1", "2", "3" });
    dialogs().files << path;
    p.load(); // back to what was saved
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // The load has set a new state to compare with. Filling row 2 and emptying it again ends at
    // that state, so closing asks nothing.
    p.setRow(2, { "e-kocka 1", "1", "2", "4" });
    p.setRow(2, { "", "", "", "" });
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());

    // A failed load leaves the entries as they were, and still unsaved.
    form().show();
    // Row 3 counts as a change although row 2 above it is empty.
    p.setRow(3, { "szikla 3", "1", "2", "3" });
    dialogs().files << dir.filePath(QStringLiteral("missing.bin"));
    p.load();
    QCOMPARE(dialogs().errors.size(), 1);
    // The question comes up with no answer queued for it, and the window stays open.
    QVERIFY(!form().close());
    QCOMPARE(dialogs().savePrompts.size(), 1);
}

namespace {

// A window whose destruction has begun and goes no further.
class DestroyedForm : public TForm1
{
public:
    using TForm1::TForm1;
    using TForm1::FormDestroy;
};

} // namespace

void TestWindowCommands::nothingTracksAfterDestroy()
{
    // A window of its own, because the test calls FormDestroy() early; the subclass makes that
    // method callable from here.
    DestroyedForm form(&dialogs());
    FormProbe p(form);
    form.resize(1200, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.FormDestroy();
    // A move over the bare surface, an edit of a cell or a button reach no handler any more.
    QTest::mouseMove(p.clientArea(), QPoint(830, 400));
    QMouseEvent move(QEvent::MouseMove, QPointF(830, 400), p.clientArea()->mapToGlobal(QPointF(830, 400)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Sent directly as well, so the surface gets the move at once without relying on the event
    // loop.
    QApplication::sendEvent(p.clientArea(), &move);
    p.StringGrid1()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("szikla 1")));
    // The table still reads the new item's text; it is only the window's reaction to the edit that
    // has ended.
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // Nor does a button.
    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(dialogs().offered.isEmpty());
}

void TestWindowCommands::moveRepaintsOnlyWhatChanged()
{
    FormProbe p = probe();
    form().resize(1200, 900);
    QVERIFY(showActive());
    QTest::mouseMove(p.Image1(), QPoint(100, 100));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("100"));
    // Lets repaints left over from the first move finish, so that the logs below hold only those
    // of the second.
    QTest::qWait(50);

    PaintLog map(p.Image1());
    PaintLog name(p.objektum());
    PaintLog x(p.egerx());
    QTest::mouseMove(p.Image1(), QPoint(200, 300));
    QTRY_VERIFY(map.paints > 0);
    QTest::qWait(50);
    // The old and the new crosshair's rows and columns, nothing between them.
    QRegion lines;
    // The crosshair goes from (100, 100) to (200, 300): rows 100 and 300 and columns 100 and 200,
    // each one pixel wide.
    for (const QRect &line : { QRect(0, 100, 800, 1), QRect(0, 300, 800, 1), QRect(100, 0, 1, 800), QRect(200, 0, 1, 800) })
        lines += line;
    // Equality works both ways: a line left out would leave old red on the screen, and an update
    // of the whole bounding rectangle would repaint too much.
    QCOMPARE(map.painted, lines);
    QVERIFY(x.paints > 0);
    QCOMPARE(name.paints, 0); // still "Marsi homok"
}

void TestWindowCommands::screenShowsTheLastMove_data()
{
    QTest::addColumn<QStringList>("steps");
    // m x y: a pointer move over the map; e x y: over the bare window
    // surface; r: a redraw with one more rock; s: wait until the screen
    // shows it all, as it also must after the last step.
    QStringList sweep;
    // Sixty moves with no wait between them, so repaints may be merged. The remainder wraps them
    // around the map; the last, i = 59, is at 767 % 800 = 767 and 1711 % 800 = 111.
    for (int i = 0; i < 60; ++i)
        sweep << QStringLiteral("m %1 %2").arg(i * 13 % 800).arg(i * 29 % 800);
    QTest::newRow("a sweep") << sweep;
    // After the first two, one move shifts only the row, by a single pixel, and the last shifts
    // only the column, so one line of the crosshair must survive next to a repainted one.
    QTest::newRow("each move shown") << QStringList{ "m 100 100", "s", "m 200 300", "s", "m 200 301", "s", "m 700 301" };
    QTest::newRow("sweep shown, then off the map") << (sweep + QStringList{ "s", "e 830 400" });
    QTest::newRow("off the map and back") << QStringList{ "m 400 400", "s", "e 830 400", "s", "m 401 402" };
    // The first redraw is followed by a wait and the second ends the list, so both must reach the
    // screen after a crosshair was drawn.
    QTest::newRow("redraw amid moves") << QStringList{ "m 100 100", "s", "m 150 120", "r", "s", "m 170 130", "r" };
}

void TestWindowCommands::screenShowsTheLastMove()
{
    QFETCH(QStringList, steps);
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "250", "500", "80" });
    p.redraw();
    form().resize(1200, 900);
    QVERIFY(showActive());
    // What the window's surface holds, not a fresh rendering of it.
    const auto onScreen = [&](QWidget *widget) {
        // Where the widget lies within the window, used to cut its part out of the picture grabbed
        // from the screen.
        const QRect rect(widget->mapTo(&form(), QPoint()), widget->size());
        return form().screen()->grabWindow(form().winId()).toImage().copy(rect).convertToFormat(QImage::Format_RGB32);
    };
    // A failing QTRY_COMPARE returns from this lambda only and not from the test, so the loop has
    // to ask currentTestFailed() after each step.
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
            // Each redraw adds one rock further right, the second at x 200 and the third at x 300,
            // so the cached image differs every time.
            p.setRow(rocks, { QStringLiteral("szikla %1").arg(rocks), QString::number(100 * rocks), "300", "40" });
            p.redraw();
        } else {
            // The cast gives both branches the same pointer type, which the conditional needs.
            QWidget *target = words[0] == QLatin1String("m") ? static_cast<QWidget *>(p.Image1()) : p.clientArea();
            QTest::mouseMove(target, QPoint(words[1].toInt(), words[2].toInt()));
        }
        // Stops at the first step that failed and names it, since the comparison itself does not
        // say which step it belongs to.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(step));
    }
    shown();
}

void TestWindowCommands::hitTestFollowsTyping()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "100", "700", "60" });
    QVERIFY(showActive());
    // Image point (100, 100) is y 800 - 100 = 700, the centre of the rock.
    p.moveOverMap(100, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("szikla 1"));

    // X typed anew in its cell, keystroke by keystroke: the next move sees it.
    p.StringGrid1()->setCurrentCell(0, ObjectTable::X);
    // Return opens the editor on the cell and End puts the cursor behind the 100, so the next key
    // makes it 1000.
    QTest::keyClick(p.StringGrid1(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0); // 1000
    // The editor is still open here: the hit test must follow the text being typed and not wait
    // until the cell is left. At x 1000 the rock is far from the pointer.
    p.moveOverMap(100, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("Marsi homok"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); // 100 again
    p.moveOverMap(101, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("szikla 1"));
    // A name cleared ends the list there; a bad cell fails the move.
    p.setRow(1, { "", "100", "700", "60" });
    // The other cells still describe a rock under the pointer, so it is the missing name alone
    // that takes it out of the hit test.
    p.moveOverMap(102, 100);
    QCOMPARE(p.objektum()->text(), QStringLiteral("Marsi homok"));
    p.setRow(1, { "szikla 1", "sok", "700", "60" });
    p.moveOverMap(103, 100);
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'sok' is not a valid integer value."));
}

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
