#include "mapview/mappicture.h"
#include "mapview/mapstyle.h"
#include "support/files.h"
#include "support/maps.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/editorcore.h"
#include "table/objecttable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QApplication>
#include <QMouseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUndoStack>

#include <cerrno>

// Finding the table's current row on the map, moving its object by keys,
// and printing the builders' sheet, in a real window with real keys.
class TestWindowFind : public WindowTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { WindowTestCase::cleanup(); }
    void theRowsObjectIsFramed_data();
    void theRowsObjectIsFramed();
    void aRowChangeKeepsTheCrosshair();
    void theFrameAtAZoom();
    void aTypedEditDoesNotMoveIt();
    void noFrameAndNoBox_data();
    void noFrameAndNoBox();
    void anECubesRIsNoneOfTheFrames();
    void movesAreOneStep_data();
    void movesAreOneStep();
    void whatBreaksTheRun_data();
    void whatBreaksTheRun();
    void movesKeepToTheTrack_data();
    void movesKeepToTheTrack();
    void aScreenReaderHearsIt();
    void printedToAFileIsTheSheet();
    void printRefusals_data();
    void printRefusals();
    void noSheetOverAMap_data();
    void noSheetOverAMap();
    void keysWhereTheyBelong();

private:
    // The map as the screen shows it.
    QImage shown();
    // The frame's outer box around the outline of an object centred at map
    // (x, y) reaching half from it.
    static QRect frameAround(int x, int y, int half);
    void checkFrame(const QRect &expected);
    QUndoStack *history();
};

namespace {

const QColor Mark = mapstyle::markColour();

} // namespace

void TestWindowFind::init()
{
    WindowTestCase::init();
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "200", "300", "40" });
    p.setRow(2, { "e-kocka 1", "500", "600", "4" });
    p.redraw();
    QVERIFY(showActive() || (QApplication::setActiveWindow(&form()), form().isActiveWindow()));
    p.StringGrid1()->setFocus();
    p.StringGrid1()->setCurrentCell(0, 0);
}

QImage TestWindowFind::shown()
{
    return probe().Image1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect TestWindowFind::frameAround(int x, int y, int half)
{
    const int off = MapPicture::MarkGap + MapPicture::MarkWidth;
    return QRect(QPoint(x - half - off, 800 - y - half - off), QPoint(x + half + off - 1, 800 - y + half + off - 1));
}

QUndoStack *TestWindowFind::history()
{
    return form().findChild<EditorCore *>()->document().undoStack();
}

// The screen shows mapcache, and over it exactly the frame's two rings
// around expected, or nothing at all for a null box.
void TestWindowFind::checkFrame(const QRect &expected)
{
    QImage frame = probe().map().mapcache().convertToFormat(QImage::Format_RGB32);
    if (!expected.isNull()) {
        for (int ring = 0; ring < MapPicture::MarkWidth; ++ring) {
            const QRect r = expected.adjusted(ring, ring, -ring, -ring);
            for (int x = r.left(); x <= r.right(); ++x)
                frame.setPixelColor(x, r.top(), Mark), frame.setPixelColor(x, r.bottom(), Mark);
            for (int y = r.top(); y <= r.bottom(); ++y)
                frame.setPixelColor(r.left(), y, Mark), frame.setPixelColor(r.right(), y, Mark);
        }
    }
    QTRY_VERIFY2_WITH_TIMEOUT(shown() == frame,
                 qPrintable(QStringLiteral("frame pixels at %1, %2, %3 x %4; %5 of them")
                                    .arg(boxOf(shown(), Mark).x()).arg(boxOf(shown(), Mark).y())
                                    .arg(boxOf(shown(), Mark).width()).arg(boxOf(shown(), Mark).height())
                                    .arg(countPixels(shown(), Mark))), 1000);
}

void TestWindowFind::theRowsObjectIsFramed_data()
{
    QTest::addColumn<int>("clickRow"); // a click on this row's first cell first, or 0
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QRect>("frame"); // null: none

    const QRect rock = frameAround(200, 300, 20), cube = frameAround(500, 600, 2);
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("the first row, as the window opens") << 0 << QTestEventList() << rock;
    QTest::newRow("a click on the second row") << 2 << QTestEventList() << cube;
    QTest::newRow("Down") << 0 << keyList({ { Qt::Key_Down, none } }) << cube;
    QTest::newRow("Down, Up") << 0 << keyList({ { Qt::Key_Down, none }, { Qt::Key_Up, none } }) << rock;
    QTest::newRow("Page Down, to an empty row") << 0 << keyList({ { Qt::Key_PageDown, none } }) << QRect();
    QTest::newRow("Ctrl+End, Ctrl+Home, Down")
            << 0 << keyList({ { Qt::Key_End, ctrl }, { Qt::Key_Home, ctrl }, { Qt::Key_Down, none } }) << cube;
    QTest::newRow("Right, in the same row") << 0 << keyList({ { Qt::Key_Right, none }, { Qt::Key_Right, none } })
                                            << rock;
}

void TestWindowFind::theRowsObjectIsFramed()
{
    QFETCH(int, clickRow);
    QFETCH(QTestEventList, keys);
    QFETCH(QRect, frame);
    FormProbe p = probe();
    if (clickRow) {
        ObjectGrid *grid = p.StringGrid1();
        const QRect cell = grid->visualRect(grid->model()->index(clickRow - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    keys.simulate(p.StringGrid1());
    checkFrame(frame);
    // The frame is the screen's only: mapcache never holds it.
    QCOMPARE(countPixels(p.map().mapcache(), Mark), 0);
    // Pointer moves over the map and off it again restore the picture, the
    // frame with it.
    // Through the rock's and the e-cube's upright sides, then along their top rings.
    p.moveOverMap(200, 480);
    p.moveOverMap(510, 200);
    p.moveOverMap(300, 476);
    p.moveOverMap(300, 194);
    // And along their bottom rings, row by row.
    for (const QRect &framed : { frameAround(200, 300, 20), frameAround(500, 600, 2) })
        for (int ring = 0; ring < MapPicture::MarkWidth; ++ring)
            p.moveOverMap(300, framed.bottom() - ring);
    // Sent as the map's moves are: the real pointer may stand there already,
    // from the last window.
    const QPointF off(830, 400);
    QMouseEvent move(QEvent::MouseMove, off, p.clientArea()->mapToGlobal(off), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p.clientArea(), &move);
    checkFrame(frame);
}

// The frame moving to another row leaves the pointer's crosshair drawn.
void TestWindowFind::aRowChangeKeepsTheCrosshair()
{
    FormProbe p = probe();
    p.moveOverMap(100, 100);
    QCOMPARE(p.map().picture().pixelColor(10, 100), QColor(255, 0, 0));
    QTest::keyClick(p.StringGrid1(), Qt::Key_Down);
    QTRY_COMPARE(countPixels(shown(), Mark) > 0 && boxOf(shown(), Mark) == frameAround(500, 600, 2), true);
    QCOMPARE(p.map().picture().pixelColor(10, 100), QColor(255, 0, 0));
    QCOMPARE(p.map().picture().pixelColor(100, 790), QColor(255, 0, 0));
}

// Zoomed, the view draws the map smooth and the frame over it, scaled.
void TestWindowFind::theFrameAtAZoom()
{
    FormProbe p = probe();
    QTest::keyClick(p.StringGrid1(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Minus, Qt::ControlModifier);
    const qreal zoom = p.Image1()->zoom();
    QVERIFY(zoom < 1);
    const QRect box = frameAround(200, 300, 20);
    const QRect scaled = QRectF(box.x() * zoom, box.y() * zoom, box.width() * zoom, box.height() * zoom)
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1);
    QImage view = shown();
    const int framed = countPixels(view, Mark);
    QCOMPARE(countPixels(view, Mark, scaled), framed);
    // Each side of it, at least two pixels wide.
    const int side = int(box.width() * zoom) - 2;
    QVERIFY(countPixels(view, Mark, QRect(scaled.left(), scaled.top(), scaled.width(), 4)) >= 2 * side);
    QVERIFY(countPixels(view, Mark, QRect(scaled.left(), scaled.bottom() - 3, scaled.width(), 4)) >= 2 * side);
    QVERIFY(countPixels(view, Mark, QRect(scaled.left(), scaled.top(), 4, scaled.height())) >= 2 * side);
    QVERIFY(countPixels(view, Mark, QRect(scaled.right() - 3, scaled.top(), 4, scaled.height())) >= 2 * side);
    // Gone with the row, and nothing left of it.
    QTest::keyClick(p.StringGrid1(), Qt::Key_PageDown);
    QTRY_COMPARE(countPixels(shown(), Mark), 0);
}

// The frame is where the map shows the object: typing draws nothing, so it
// stays until the map is drawn again.
void TestWindowFind::aTypedEditDoesNotMoveIt()
{
    FormProbe p = probe();
    QTest::keyClick(p.StringGrid1(), Qt::Key_Right);
    QTest::keyClicks(p.StringGrid1(), QStringLiteral("2"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("250"));
    QTest::keyClick(p.StringGrid1(), Qt::Key_Down);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Up);
    checkFrame(frameAround(200, 300, 20));
    QVERIFY(QAccessible::queryAccessibleInterface(p.Image1())
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("Kijelölve: szikla 1, X 200, Y 300")));
    // Drawn again, the map shows it at 250, framed there.
    p.redraw();
    checkFrame(frameAround(250, 300, 20));
}

void TestWindowFind::noFrameAndNoBox_data()
{
    QTest::addColumn<QStringList>("row"); // the third row, typed after the drawing
    QTest::newRow("an empty row") << QStringList{ "", "", "", "" };
    QTest::newRow("a row of neither kind") << QStringList{ "kő 1", "100", "100", "30" };
    QTest::newRow("X that is no number") << QStringList{ "szikla 2", "abc", "100", "30" };
    QTest::newRow("R that is no number") << QStringList{ "szikla 2", "100", "100", "harminc" };
}

void TestWindowFind::noFrameAndNoBox()
{
    QFETCH(QStringList, row);
    FormProbe p = probe();
    p.setRow(3, row);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Down);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Down);
    QCOMPARE(p.StringGrid1()->currentRow(), 2);
    checkFrame(QRect());
    QTest::qWait(50);
    QVERIFY(dialogs().errors.isEmpty());
}

// An e-cube is drawn at its place whatever its R says (the drawing tells
// the R once), and framed there, with nothing more told.
void TestWindowFind::anECubesRIsNoneOfTheFrames()
{
    FormProbe p = probe();
    p.setRow(3, { "e-kocka 2", "300", "100", "négy" });
    p.redraw();
    const qsizetype told = dialogs().errors.size();
    QTest::keyClick(p.StringGrid1(), Qt::Key_Down);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Down);
    QCOMPARE(p.StringGrid1()->currentRow(), 2);
    checkFrame(frameAround(300, 100, 2));
    QCOMPARE(dialogs().errors.size(), told);
}

void TestWindowFind::movesAreOneStep_data()
{
    QTest::addColumn<bool>("onTheMap");
    QTest::newRow("in the table") << false;
    QTest::newRow("on the map") << true;
}

// Three moves, one step: one undo takes the rock back to where it stood.
void TestWindowFind::movesAreOneStep()
{
    QFETCH(bool, onTheMap);
    FormProbe p = probe();
    QWidget *keys = p.StringGrid1();
    if (onTheMap) {
        keys = p.Image1();
        keys->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(keys->hasFocus());
    }
    const int before = history()->count();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(keys, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("203"));
    QCOMPARE(p.cell(ObjectTable::Y, 1), QStringLiteral("300"));
    QCOMPARE(history()->count(), before + 1);
    QCOMPARE(history()->undoText(), QStringLiteral("Áthelyezés"));
    // The map shows it where it is now, framed there.
    QCOMPARE(p.map().mapcache().pixelColor(183, 500), QColor(Qt::black));
    QVERIFY(p.map().mapcache().pixelColor(180, 500) != QColor(Qt::black));
    if (!onTheMap)
        checkFrame(frameAround(203, 300, 20));
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("200"));
    QCOMPARE(history()->index(), before);
    QCOMPARE(p.map().mapcache().pixelColor(180, 500), QColor(Qt::black));
    if (!onTheMap)
        checkFrame(frameAround(200, 300, 20));
    // A move back to the start leaves no step at all.
    QTest::keyClick(keys, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(keys, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("200"));
    QCOMPARE(history()->count(), before);
    QVERIFY(dialogs().errors.isEmpty());
}

void TestWindowFind::whatBreaksTheRun_data()
{
    QTest::addColumn<QTestEventList>("between");
    QTest::addColumn<int>("steps"); // that two moves make
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("nothing") << QTestEventList() << 1;
    QTest::newRow("a row change") << keyList({ { Qt::Key_Down, none }, { Qt::Key_Up, none } }) << 2;
    QTest::newRow("an undo and a redo") << keyList({ { Qt::Key_Z, ctrl }, { Qt::Key_Y, ctrl } }) << 2;
    // One undo after it goes back to the place saved.
    QTest::newRow("a save") << keyList({ { Qt::Key_S, ctrl } }) << 2;
    QTest::newRow("typing in another cell of the row")
            << keyList({ { Qt::Key_Right, none }, { Qt::Key_Right, none }, { Qt::Key_Right, none }, { Qt::Key_9, none },
                         { Qt::Key_Return, none }, { Qt::Key_Left, none }, { Qt::Key_Left, none }, { Qt::Key_Left, none } })
            << 3;
}

void TestWindowFind::whatBreaksTheRun()
{
    QFETCH(QTestEventList, between);
    QFETCH(int, steps);
    FormProbe p = probe();
    QTemporaryDir dir;
    dialogs().files << dir.filePath(QStringLiteral("palya.bin"));
    const int before = history()->count();
    QTest::keyClick(p.StringGrid1(), Qt::Key_Up, Qt::AltModifier);
    between.simulate(p.StringGrid1());
    QTest::keyClick(p.StringGrid1(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(p.cell(ObjectTable::Y, 1), QStringLiteral("302"));
    QCOMPARE(history()->count(), before + steps);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::Y, 1), steps == 1 ? QStringLiteral("300") : QStringLiteral("301"));
}

void TestWindowFind::movesKeepToTheTrack_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ten");
    QTest::addColumn<QString>("state"); // "", "help" (the help text shown), "editor" (a cell editor open)
    QTest::addColumn<int>("toX");
    QTest::addColumn<int>("toY");
    QTest::newRow("Alt+Shift+Up at Y 795") << 200 << 795 << int(Qt::Key_Up) << true << "" << 200 << 800;
    QTest::newRow("Alt+Shift+Left at X 5") << 5 << 300 << int(Qt::Key_Left) << true << "" << 0 << 300;
    QTest::newRow("Alt+Down at Y 1") << 200 << 1 << int(Qt::Key_Down) << false << "" << 200 << 1;
    QTest::newRow("Alt+Right at X 799") << 799 << 300 << int(Qt::Key_Right) << false << "" << 799 << 300;
    QTest::newRow("Alt+Right, outside at X 900") << 900 << 300 << int(Qt::Key_Right) << false << "" << 900 << 300;
    QTest::newRow("Alt+Left, outside at X 900") << 900 << 300 << int(Qt::Key_Left) << false << "" << 899 << 300;
    QTest::newRow("Alt+Shift+Down, outside at Y 1000") << 200 << 1000 << int(Qt::Key_Down) << true << "" << 200 << 990;
    QTest::newRow("Alt+Shift+Up, outside at Y -50") << 200 << -50 << int(Qt::Key_Up) << true << "" << 200 << -40;
    QTest::newRow("with the help text shown") << 200 << 300 << int(Qt::Key_Right) << false << "help" << 200 << 300;
    QTest::newRow("with a cell editor open") << 200 << 300 << int(Qt::Key_Right) << false << "editor" << 200 << 300;
}

void TestWindowFind::movesKeepToTheTrack()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, key);
    QFETCH(bool, ten);
    QFETCH(QString, state);
    QFETCH(int, toX);
    QFETCH(int, toY);
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", QString::number(x), QString::number(y), "40" });
    p.redraw();
    const int before = history()->count();
    if (state == QLatin1String("help"))
        p.toggleHelp();
    QWidget *keys = p.StringGrid1();
    if (state == QLatin1String("editor")) {
        p.StringGrid1()->setCurrentCell(0, 3);
        QTest::keyClick(p.StringGrid1(), Qt::Key_F2);
        QTRY_VERIFY(p.StringGrid1()->openEditor());
        keys = p.StringGrid1()->openEditor();
    }
    QTest::keyClick(keys, Qt::Key(key), ten ? Qt::AltModifier | Qt::ShiftModifier : Qt::AltModifier);
    QCOMPARE(p.cell(ObjectTable::X, 1), QString::number(toX));
    QCOMPARE(p.cell(ObjectTable::Y, 1), QString::number(toY));
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("40"));
    QCOMPARE(history()->count(), before + (toX != x || toY != y));
    QVERIFY(dialogs().errors.isEmpty());
}

namespace {

QString descriptionOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

// The table's focus is on its current cell, and that is what a screen reader reads.
QString currentCellDescription(ObjectGrid *grid)
{
    QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(grid)->tableInterface();
    const QModelIndex current = grid->currentIndex();
    QAccessibleInterface *cell = cells->cellAt(current.row(), current.column());
    return cell ? cell->text(QAccessible::Description) : QString();
}

} // namespace

// The frame's object is in the map's description; a move is told, once, as
// a result, and a cell that is no number is reported once.
void TestWindowFind::aScreenReaderHearsIt()
{
    FormProbe p = probe();
    QTRY_VERIFY(descriptionOf(p.Image1()).contains(QStringLiteral("Kijelölve: szikla 1, X 200, Y 300")));
    QTest::keyClick(p.StringGrid1(), Qt::Key_Down);
    QTRY_VERIFY(descriptionOf(p.Image1()).contains(QStringLiteral("Kijelölve: e-kocka 1, X 500, Y 600")));
    // The focused cell says where its row's object is.
    QCOMPARE(currentCellDescription(p.StringGrid1()), QStringLiteral("e-kocka 1: X 500, Y 600, R 4"));
    QTest::keyClick(p.StringGrid1(), Qt::Key_Up);
    QCOMPARE(currentCellDescription(p.StringGrid1()), QStringLiteral("szikla 1: X 200, Y 300, R 40"));
    // A nudge in the table is told in the focused cell's description, not
    // in the table's (once, as atspi_check counts on the real bus).
    QTest::keyClick(p.StringGrid1(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(currentCellDescription(p.StringGrid1()),
             QStringLiteral("szikla 1 áthelyezve: X 201, Y 300. szikla 1: X 201, Y 300, R 40"));
    QVERIFY2(!descriptionOf(p.StringGrid1()).contains(QStringLiteral("áthelyezve")),
             qPrintable(descriptionOf(p.StringGrid1())));
    QTRY_VERIFY(descriptionOf(p.Image1()).contains(QStringLiteral("Kijelölve: szikla 1, X 201, Y 300")));
    // On the map, the result comes first in the map's own description; the
    // keys were heard as it took the focus, and are not repeated.
    p.Image1()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(p.Image1()->hasFocus());
    QVERIFY(descriptionOf(p.Image1()).contains(QStringLiteral("Alt+nyilak")));
    QTest::keyClick(p.Image1(), Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    QTRY_VERIFY2(descriptionOf(p.Image1()).startsWith(QStringLiteral("szikla 1 áthelyezve: X 201, Y 310. ")),
                 qPrintable(descriptionOf(p.Image1())));
    QVERIFY(descriptionOf(p.Image1()).contains(QStringLiteral("Kijelölve: szikla 1, X 201, Y 310")));
    QVERIFY(!descriptionOf(p.Image1()).contains(QStringLiteral("Alt+nyilak")));

    p.StringGrid1()->setFocus();

    p.setRow(1, { "szikla 1", "abc", "300", "40" });
    QTest::keyClick(p.StringGrid1(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'abc' is not a valid integer value."));
}

namespace {

QString pdfText(const QString &file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// Ctrl+P on a saved table, printed to a file: the pages terkep sheet makes
// of the file. Changed afterwards, the sheet says so.
void TestWindowFind::printedToAFileIsTheSheet()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("needs pdftoppm and pdftotext (scripts/setup test installs poppler-utils)");
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("palya.bin"));
    dialogs().files << map;
    p.save();
    QVERIFY(QFileInfo::exists(map));

    const QString printed = dir.filePath(QStringLiteral("nyomtatott.pdf"));
    QPageLayout offered;
    bool fullPage = false;
    dialogs().printers << [&](QPrinter &printer) {
        offered = printer.pageLayout();
        fullPage = printer.fullPage();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
    };
    QTest::keyClick(p.StringGrid1(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(dialogs().printers.isEmpty());
    QVERIFY(dialogs().errors.isEmpty());
    QCOMPARE(offered.pageSize().id(), QPageSize::A4);
    QCOMPARE(offered.orientation(), QPageLayout::Portrait);
    QCOMPARE(offered.margins(), QMarginsF(0, 0, 0, 0));
    QVERIFY(fullPage);

    const QString sheet = dir.filePath(QStringLiteral("terkep.pdf"));
    QProcess terkep;
    terkep.start(QStringLiteral(TERKEP_CLI), { QStringLiteral("sheet"), map, sheet });
    QVERIFY(terkep.waitForFinished());
    QCOMPARE(terkep.exitCode(), 0);
    const QList<QImage> pages = pdfPages(printed, 50, dir.path(), QStringLiteral("printed"));
    const QList<QImage> expected = pdfPages(sheet, 50, dir.path(), QStringLiteral("terkep"));
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.size(), expected.size());
    for (int page = 0; page < pages.size(); ++page)
        QVERIFY2(pages[page] == expected[page], qPrintable(QStringLiteral("page %1").arg(page + 1)));
    QVERIFY(!pdfText(printed).contains(QStringLiteral("nem mentett")));

    // A change not saved yet: the same sheet, with the words.
    QTest::keyClick(p.StringGrid1(), Qt::Key_Right, Qt::AltModifier);
    dialogs().printers << [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
    };
    // The sheet printed before is replaced, once asked.
    dialogs().answers << true;
    QTest::keyClick(p.StringGrid1(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(dialogs().errors.isEmpty());
    QCOMPARE(dialogs().questions.size(), 1);
    const QString text = pdfText(printed);
    QVERIFY2(text.contains(QStringLiteral("palya.bin – nem mentett változások")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("201")));
}

void TestWindowFind::printRefusals_data()
{
    QTest::addColumn<QString>("output"); // under the test's folder
    QTest::addColumn<int>("writeFails"); // the errno of the write, or 0
    QTest::addColumn<QString>("cell");   // X of the first row
    QTest::addColumn<QString>("error");  // the box's text, the folder as %1; empty: none
    QTest::newRow("cancelled") << QString() << 0 << "200" << QString();
    QTest::newRow("a map file's name") << "palya.bin" << 0 << "200"
                                       << "A(z) %1/palya.bin neve nem .pdf végű; a lapokat csak PDF-fájlba írom, hogy "
                                          "térképfájlt ne cseréljek le velük.";
    QTest::newRow("pdf without its dot") << "lappdf" << 0 << "200"
                                         << "A(z) %1/lappdf neve nem .pdf végű; a lapokat csak PDF-fájlba írom, hogy "
                                            "térképfájlt ne cseréljek le velük.";
    QTest::newRow("a full disk") << "lap.pdf" << ENOSPC << "200"
                                 << "A(z) %1/lap.pdf írása nem sikerült (Disk full – no "
                                    "space is left on the disk that holds the file); a fájl nem jött létre.";
    // What a file dialog gives for a name that is not valid UTF-8.
    QTest::newRow("a name that cannot be passed on") << "\uFFFD.pdf" << 0 << "200"
            << "A(z) %1/\uFFFD.pdf írása nem sikerült (The file name '%1/\uFFFD.pdf' may hold bytes that are not "
               "valid UTF-8, so it cannot be passed on unchanged); a fájl nem jött létre.";
    QTest::newRow("a cell that is no number, before any dialog")
            << "lap.pdf" << 0 << "abc" << "'abc' is not a valid integer value.";
}

void TestWindowFind::printRefusals()
{
    QFETCH(QString, output);
    QFETCH(int, writeFails);
    QFETCH(QString, cell);
    QFETCH(QString, error);
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", cell, "300", "40" });
    QTemporaryDir dir;
    const QByteArray mapBytes("a map another team relies on");
    writeAll(dir.filePath(QStringLiteral("palya.bin")), mapBytes);
    if (output.isEmpty())
        dialogs().printers << nullptr;
    else
        dialogs().printers << [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(output));
        };
    if (writeFails)
        calls().failNext(FaultyCalls::Write, 1, writeFails);
    QTest::keyClick(p.StringGrid1(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs().errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(dialogs().errors[0].text, error.arg(dir.path()));
    // Nothing written: no file of the name, the map as it was.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("palya.bin"))), mapBytes);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("lap.pdf"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "palya.bin" });
    // A bad cell leaves the dialog unopened.
    QCOMPARE(dialogs().printers.size(), cell == QLatin1String("abc") ? 1 : 0);
}

// Printing to a file never replaces a map: not the one loaded, under a .pdf
// name, nor through a link or another name for it, nor any file that is no
// PDF; a FIFO is refused before anything opens it; an existing PDF is
// replaced only after a question whose default is No.
void TestWindowFind::noSheetOverAMap_data()
{
    QTest::addColumn<QString>("target");   // in the test's folder; the map is track.pdf
    QTest::addColumn<QString>("why");      // the refusal's words, or empty
    QTest::addColumn<bool>("replace");     // the answer to the question, if one comes
    QTest::newRow("the loaded map's own name") << "track.pdf" << "a szerkesztett térkép, vagy annak egy másik neve" << false;
    QTest::newRow("a link to the map") << "link.pdf" << "egy hivatkozás" << false;
    QTest::newRow("another name for the map") << "hard.pdf" << "a szerkesztett térkép, vagy annak egy másik neve" << false;
    QTest::newRow("a file that is no PDF") << "notes.pdf" << "nem PDF-fájl" << false;
    QTest::newRow("a FIFO") << "fifo.pdf" << "nem közönséges fájl" << false;
    QTest::newRow("an existing PDF, kept") << "old.pdf" << "" << false;
    QTest::newRow("an existing PDF, replaced") << "old.pdf" << "" << true;
    // Nothing there, under .PDF as under .pdf: written at once.
    QTest::newRow("a new one, .PDF") << "NEW.PDF" << "" << true;
}

void TestWindowFind::noSheetOverAMap()
{
    QFETCH(QString, target);
    QFETCH(QString, why);
    QFETCH(bool, replace);
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("track.pdf"));
    const QByteArray mapBytes = record(1, 200, 300, 40);
    writeAll(map, mapBytes);
    dialogs().files << map;
    QTest::keyClick(p.StringGrid1(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QVERIFY(QFile::link(map, dir.filePath(QStringLiteral("link.pdf"))));
    QCOMPARE(::link(QFile::encodeName(map).constData(), QFile::encodeName(dir.filePath(QStringLiteral("hard.pdf"))).constData()), 0);
    writeAll(dir.filePath(QStringLiteral("notes.pdf")), "not a sheet");
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.pdf"))).constData(), 0600), 0);
    const QByteArray oldSheet("%PDF-1.4 an old sheet");
    writeAll(dir.filePath(QStringLiteral("old.pdf")), oldSheet);
    dialogs().printers << [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(target));
    };
    dialogs().answers << replace;
    QTest::keyClick(p.StringGrid1(), Qt::Key_P, Qt::ControlModifier);
    const QString path = dir.filePath(target);
    if (!why.isEmpty()) {
        QCOMPARE(dialogs().errors.size(), 1);
        QVERIFY2(dialogs().errors[0].text.startsWith(QStringLiteral("A(z) %1 %2;").arg(path, why)),
                 qPrintable(dialogs().errors[0].text));
        QVERIFY(dialogs().questions.isEmpty());
    } else {
        QVERIFY(dialogs().errors.isEmpty());
        const bool existed = target == QLatin1String("old.pdf");
        QCOMPARE(dialogs().questions.size(), existed ? 1 : 0);
        if (existed) {
            QCOMPARE(dialogs().questions[0].text, QStringLiteral("A(z) %1 már létezik. Lecseréljem a lapokkal?").arg(path));
            QCOMPARE(dialogs().questionDefaults[0], Prompts::Answer::No);
        }
        QCOMPARE(readAll(path).startsWith("%PDF-"), true);
        QCOMPARE(readAll(path) == oldSheet, !replace);
    }
    // The map, by every name, as it was.
    QCOMPARE(readAll(map), mapBytes);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("link.pdf"))).isSymLink());
    QCOMPARE(readAll(dir.filePath(QStringLiteral("hard.pdf"))), mapBytes);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("notes.pdf"))), QByteArray("not a sheet"));
}

// Keys that do what they say only where they belong: Ctrl+Del deletes a
// row from the table alone, Alt and the keypad's arrows nudge as the plain
// arrows do, Ctrl+= zooms as Ctrl++ does, and Esc leaves full screen only on
// the display, never in the editor, where it closes boxes.
void TestWindowFind::keysWhereTheyBelong()
{
    FormProbe p = probe();
    p.Image1()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(p.Image1()->hasFocus());
    QTest::keyClick(p.Image1(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    p.StringGrid1()->setFocus();
    QTest::keyClick(p.StringGrid1(), Qt::Key_Right, Qt::AltModifier | Qt::KeypadModifier);
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("201"));
    const int side = p.Image1()->width();
    QTest::keyClick(p.StringGrid1(), Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(p.Image1()->width() < side);
    QTest::keyClick(p.StringGrid1(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(p.Image1()->width(), side);
    QTest::keyClick(p.StringGrid1(), Qt::Key_F11);
    QTRY_VERIFY(form().isFullScreen());
    QTest::keyClick(p.StringGrid1(), Qt::Key_Escape);
    QTest::qWait(50);
    QVERIFY(form().isFullScreen());
    QTest::keyClick(p.StringGrid1(), Qt::Key_F11);
    QTRY_VERIFY(!form().isFullScreen());
    QTest::keyClick(p.StringGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 1"));
    QVERIFY(dialogs().errors.isEmpty());
}

QTEST_MAIN(TestWindowFind)
#include "tst_windowfind.moc"
