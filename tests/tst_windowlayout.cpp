/*
 * Checks the editor window against fixed expectations: where its controls lie, what they say, how
 * they look, and how zoom, focus and scrolling respond. Tests reach the window through form() and
 * its controls mostly through a FormProbe, whose geometryInClient() gives rectangles in
 * client-area coordinates. The exact numbers belong to the unscaled layout of 1145 x 841;
 * viewFitsTheWindow scales the same numbers by the expected zoom. Tests that depend on real events
 * show the window first and poll with QTRY macros where the result arrives later.
 */
#include "mapview/mappicture.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QtMath>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Used both to fill the data rows and to recognise them again in controls(), so the two must get
// the colour from the same place.
QColor windowTextColour()
{
    return QApplication::palette().color(QPalette::WindowText);
}

// How near the picture comes to a colour: the least, over its pixels, of the
// largest difference in one channel. Antialiased small text may have no
// pixel of exactly its colour, but its strokes' cores come close.
int nearest(const QImage &picture, const QColor &colour)
{
    // 255 is the largest difference a channel can have. A picture with no pixels skips both loops
    // and returns it, so it fails a check for nearness.
    int best = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel counts by its worst channel: (140, 10, 0) against (128, 0, 0) differs by 12,
            // 10 and 0, so it scores 12. The outer minimum then keeps the best pixel found so far.
            best = std::min(best, std::max({ std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                                             std::abs(c.blue() - colour.blue()) }));
        }
    return best;
}

} // namespace

// The window's controls: places, texts, fonts, colours, focus and scrolling.
class TestWindowLayout : public WindowTestCase
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared. A slot ending in _data is not a test itself;
    // it fills the table for the slot of the same name without the ending.
    void noControlsOverlap();
    void textsFit();
    void mapWhereThePointerExpectsIt();
    void scriptsKnowTheLayout();
    void controls_data();
    void controls();
    void labelsSizeToText();
    void buttons();
    void grid();
    void windowAndScrolling();
    void viewFitsTheWindow_data();
    void viewFitsTheWindow();
    void zoomKeys();
    void fullScreenInTheEditor();
    void focusAtStartAndTabOrder();
    void startMap();
};

// One row for each label, with its place in client coordinates at zoom 1 and its font size in
// pixels. The texts are those before any pointer move or table entry.
void TestWindowLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    // The column types must match those named by QFETCH in controls() exactly, which is why the
    // text is stored as QString and the colour as QColor.
    QTest::addColumn<QColor>("colour");

    const QColor windowText = windowTextColour();
    QTest::newRow("Label3") << "Label3" << QPoint(788, 0) << "800,800" << 11 << windowText;
    QTest::newRow("Label2") << "Label2" << QPoint(12, 820) << "0,0" << 11 << windowText;
    QTest::newRow("Label1") << "Label1" << QPoint(128, 820) << "X=" << 16 << windowText;
    QTest::newRow("egerx") << "egerx" << QPoint(152, 820) << "0" << 16 << QColor(128, 0, 0);
    QTest::newRow("Label4") << "Label4" << QPoint(188, 820) << "Y=" << 16 << windowText;
    QTest::newRow("egery") << "egery" << QPoint(212, 820) << "0" << 16 << QColor(128, 0, 0);
    QTest::newRow("objektum") << "objektum" << QPoint(252, 820) << "Marsi homok" << 16 << windowText;
    QTest::newRow("Label5") << "Label5" << QPoint(428, 820) << "szikla: bal egérgomb" << 16 << QColor(0, 0, 128);
    QTest::newRow("Label6") << "Label6" << QPoint(596, 820) << "e-kocka: jobb egérgomb" << 16 << QColor(0, 0, 255);
}

// Runs once for each row of controls_data, finding the label by the row's name and comparing it
// with the rest of the row.
void TestWindowLayout::controls()
{
    FormProbe p = probe();
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(QColor, colour);

    const QHash<QString, QLabel *> labels = {
        { "Label1", p.Label1() }, { "Label2", p.Label2() }, { "Label3", p.Label3() }, { "Label4", p.Label4() },
        { "Label5", p.Label5() }, { "Label6", p.Label6() }, { "egerx", p.egerx() }, { "egery", p.egery() },
        { "objektum", p.objektum() },
    };
    QLabel *label = labels.value(name);
    // A row whose name is not in the hash gets a null pointer from value(), so this has to stop
    // the test before the label is used.
    QVERIFY(label);
    QCOMPARE(p.geometryInClient(label).topLeft(), position);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().pixelSize(), pixels);
    QVERIFY(label->autoFillBackground());
    // The text is drawn in its colour, not in another one.
    const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The tolerance of 40 lets blended stroke edges pass but still tells the colours apart. With
    // black window text, for example, dark red (128, 0, 0) is 128 away from it.
    QVERIFY2(nearest(drawn, colour) <= 40, qPrintable(name));
    // Rows that expect the window-text colour must skip this, since it demands the opposite of the
    // check above.
    if (colour != windowTextColour())
        QVERIFY2(nearest(drawn, windowTextColour()) > 40, qPrintable(name));
}

// The label starts with "Marsi homok" and must shrink around a shorter name while its top left
// corner stays in place.
void TestWindowLayout::labelsSizeToText()
{
    FormProbe p = probe();
    const QSize initial = p.objektum()->size();
    QCOMPARE(initial, p.objektum()->sizeHint());
    p.setRow(1, { "e-kocka 1", "100", "100", "4" });
    // Picture rows count down from the top while the table's Y counts up from the bottom. Row 700
    // is therefore Y = 800 - 700 = 100, the centre of the cube just entered.
    p.moveOverMap(100, 700);
    QCOMPARE(p.objektum()->text(), QStringLiteral("e-kocka 1"));
    QCOMPARE(p.objektum()->pos(), QPoint(252, 820));
    QCOMPARE(p.objektum()->size(), p.objektum()->sizeHint());
    // Without this, a font or text that gave equal widths would let the test pass without any
    // resizing having happened.
    QVERIFY(p.objektum()->width() < initial.width());
}

void TestWindowLayout::buttons()
{
    FormProbe p = probe();
    QCOMPARE(p.geometryInClient(p.GroupBox1()), QRect(848, 4, 241, 49));
    QCOMPARE(p.GroupBox1()->title(), QStringLiteral("Térkép"));
    QCOMPARE(p.BitBtn3()->parentWidget(), p.GroupBox1());
    // geometry() is relative to the parent, here the frame. In client coordinates the corner is
    // (848 + 168, 4 + 16) = (1016, 20), level with the load and save buttons at y = 20.
    QCOMPARE(p.BitBtn3()->geometry(), QRect(168, 16, 61, 25));
    QCOMPARE(p.BitBtn3()->text(), QStringLiteral("Pontosság"));
    QVERIFY(!p.BitBtn3()->isEnabled());
    QCOMPARE(p.geometryInClient(p.BitBtn1()), QRect(860, 20, 61, 25));
    QCOMPARE(p.BitBtn1()->text(), QStringLiteral("Betöltés"));
    QCOMPARE(p.geometryInClient(p.BitBtn2()), QRect(940, 20, 61, 25));
    QCOMPARE(p.BitBtn2()->text(), QStringLiteral("Mentés"));
    QCOMPARE(p.geometryInClient(p.BitBtn4()), QRect(1104, 816, 41, 25));
    QCOMPARE(p.BitBtn4()->text(), QStringLiteral("???"));
    QCOMPARE(p.BitBtn4()->font().pixelSize(), 13);
    for (QPushButton *button : { p.BitBtn1(), p.BitBtn2(), p.BitBtn3(), p.BitBtn4() }) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
        QVERIFY(button->icon().isNull());
    }
    // The load and save buttons lie above the frame they sit in.
    QVERIFY(p.clientArea()->children().indexOf(p.BitBtn1()) > p.clientArea()->children().indexOf(p.GroupBox1()));
    QCOMPARE(p.geometryInClient(p.Image1()), QRect(15, 15, 800, 800));
    QCOMPARE(p.geometryInClient(p.Memo1()), QRect(52, 96, 725, 565));
    // The help box has its place from the start but stays hidden until toggleHelp(); its rectangle
    // lies over the map.
    QVERIFY(p.Memo1()->isHidden());
}

void TestWindowLayout::grid()
{
    FormProbe p = probe();
    ObjectGrid *grid = p.StringGrid1();
    QCOMPARE(p.geometryInClient(grid), QRect(848, 60, 245, 755));
    // The model holds only body rows, so model row 0 is table row 1. In the table's own numbering,
    // used by cell() and setRow(), row 0 is the header.
    QCOMPARE(grid->model()->columnCount(), 4);
    // 198 body rows below the fixed header row.
    QCOMPARE(grid->model()->rowCount() + 1, 199);
    // The widths add up to 221, which leaves 24 of the grid's 245 pixels for whatever is not a
    // column.
    const int widths[] = { 86, 47, 43, 45 };
    for (int column = 0; column < 4; ++column)
        QCOMPARE(grid->columnWidth(column), widths[column]);
    QCOMPARE(grid->rowHeight(0), 15);
    // The last of the 198 body rows, counted from 0; together with the first it shows that the
    // height holds at both ends.
    QCOMPARE(grid->rowHeight(197), 15);
    QCOMPARE(grid->horizontalHeader()->height(), 15);
    QVERIFY(grid->verticalHeader()->isHidden());
    const QStringList header = { "Objektum", "X", "Y", "R" };
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), header[column]);
        // The header can be read from the model or as row 0 of the table, and both must give the
        // same captions.
        QCOMPARE(p.cell(column, 0), header[column]);
    }
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    // With this on, Tab would move from cell to cell and never reach the buttons, which
    // focusAtStartAndTabOrder depends on.
    QVERIFY(!grid->tabKeyNavigation());
    QVERIFY(grid->editTriggers() & QAbstractItemView::AnyKeyPressed);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentIndex().column(), 0);
    // endRow() is the first row after the filled ones, so an empty table gives 1, just below the
    // header.
    QCOMPARE(p.table().endRow(), 1);
}

void TestWindowLayout::windowAndScrolling()
{
    FormProbe p = probe();
    QCOMPARE(form().windowTitle(), QStringLiteral("térképszerkesztő Ver. 1.0"));
    // The program's own icon, the one its desktop entry names.
    QCOMPARE(form().windowIcon().pixmap(256).toImage().convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(TERKEP_FIXTURES "/../../resources/terkepszerkeszto.png")).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(form().font().pixelSize(), 11);
    // The restored size the window opens with, before it is maximised.
    TForm1 fresh(&dialogs(), fileio::SystemCalls::system());
    // This window is never shown, so its size and position are still those it was constructed
    // with.
    QCOMPARE(fresh.size(), QSize(696, 480));
    QCOMPARE(fresh.pos(), QPoint(233, 171));

    // Even the smallest zoom step too large: the client area scrolls, all
    // controls together.
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    // Zoom 0.5 needs about 573 x 421 pixels, so this size is too small in both directions and both
    // scroll bars must appear.
    form().resize(500, 380);
    QTRY_VERIFY(p.scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(p.scrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(p.Image1()->zoom(), 0.5);
    p.scrollArea()->horizontalScrollBar()->setValue(50);
    // The map's left edge at 15 becomes 7.5 at zoom 0.5 and rounds to 8; scrolling by 50 moves it
    // to -42 in the window.
    QCOMPARE(p.Image1()->mapTo(&form(), QPoint(0, 0)).x(), 8 - 50);
    // Client coordinates belong to the scrolled contents, so the scroll position does not change
    // them.
    QCOMPARE(p.geometryInClient(p.Image1()).topLeft(), QPoint(8, 8));
}

// Each row pairs a window size with the largest zoom step that fits it both ways. For 1366 x 700
// the height decides: 841 * 0.9 is about 757 and too tall, 841 * 0.8 about 673 and fits.
void TestWindowLayout::viewFitsTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<qreal>("zoom");
    QTest::newRow("laid out for") << QSize(1145, 841) << 1.0;
    // Fitting only ever shrinks the view here; spare room does not take it above 1.
    QTest::newRow("larger") << QSize(1600, 1200) << 1.0;
    // A single missing pixel of width is enough to drop to the next step, which pins the
    // comparison at the exact boundary.
    QTest::newRow("one short") << QSize(1144, 841) << 0.9;
    QTest::newRow("1366 x 700 laptop") << QSize(1366, 700) << 0.8;
    QTest::newRow("1920 x 1040 at 150 %") << QSize(1280, 693) << 0.8;
    QTest::newRow("1366 x 768 at 125 %") << QSize(1093, 566) << 0.67;
    // Here the width decides: 1145 * 0.67 is about 767, more than 696, while 1145 * 0.5 is about
    // 573.
    QTest::newRow("restored size") << QSize(696, 480) << 0.5;
}

void TestWindowLayout::viewFitsTheWindow()
{
    QFETCH(QSize, window);
    QFETCH(qreal, zoom);
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    form().resize(window);
    // The new zoom may only follow once the resize event has been handled, so it is polled. The
    // scroll bar and geometry checks below rely on it having settled.
    QTRY_COMPARE(p.Image1()->zoom(), zoom);
    QVERIFY(!p.scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!p.scrollArea()->verticalScrollBar()->isVisible());
    // Everything lies in the window, in its places relative to the others.
    const QRect shown(QPoint(0, 0), window);
    // Turns a place in the unscaled layout into the expected one: at zoom 0.67, (940, 20) becomes
    // (629.8, 13.4) and so (630, 13).
    const auto at = [&](int x, int y) { return QPoint(qRound(x * zoom), qRound(y * zoom)); };
    // The corner is rounded to the nearest pixel but the size is rounded up, so the two must not
    // be computed with the same function.
    QCOMPARE(p.geometryInClient(p.Image1()), QRect(at(15, 15), QSize(qCeil(800 * zoom), qCeil(800 * zoom))));
    QCOMPARE(p.geometryInClient(p.BitBtn2()).topLeft(), at(940, 20));
    QCOMPARE(p.geometryInClient(p.StringGrid1()).topLeft(), at(848, 60));
    QCOMPARE(p.geometryInClient(p.egerx()).topLeft(), at(152, 820));
    for (QWidget *control : { static_cast<QWidget *>(p.Image1()), static_cast<QWidget *>(p.egerx()),
                              static_cast<QWidget *>(p.egery()), static_cast<QWidget *>(p.BitBtn1()),
                              static_cast<QWidget *>(p.BitBtn2()), static_cast<QWidget *>(p.BitBtn4()),
                              static_cast<QWidget *>(p.StringGrid1()) })
        QVERIFY2(shown.contains(p.geometryInClient(control)), qPrintable(control->objectName()));
    for (const char *name : { "Label1", "Label4", "Label5", "Label6", "objektum" }) {
        auto *label = form().findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(shown.contains(p.geometryInClient(label)), name);
    }
    // Each map pixel is the centimetre under the pointer at this zoom.
    for (const QPoint cell : { QPoint(0, 0), QPoint(400, 600), QPoint(799, 799) }) {
        p.moveOverMap(cell.x(), cell.y());
        QCOMPARE(p.egerx()->text(), QString::number(cell.x()));
        // Y is 800 minus the picture row, so row 0 reads 800, row 600 reads 200 and the last row,
        // 799, reads 1. The expected values do not depend on the zoom.
        QCOMPARE(p.egery()->text(), QString::number(800 - cell.y()));
    }
}

// Starts from a fitted zoom, steps by hand, then returns to fitting. The steps form one sequence,
// each expectation building on the key before it.
void TestWindowLayout::zoomKeys()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    form().resize(1366, 700);
    QTRY_COMPARE(p.Image1()->zoom(), 0.8);
    // The zoom is compared straight after the key, without polling, so the key must take effect at
    // once. A failed QCOMPARE returns only from this lambda, and the keys after it are still sent.
    const auto key = [&](Qt::Key key, qreal zoom) {
        QTest::keyClick(&form(), key, Qt::ControlModifier);
        QCOMPARE(p.Image1()->zoom(), zoom);
    };
    key(Qt::Key_Plus, 0.9);
    key(Qt::Key_Plus, 1.0);
    key(Qt::Key_Minus, 0.9);
    // Ctrl+=, where + needs Shift.
    key(Qt::Key_Equal, 1.0);
    key(Qt::Key_Minus, 0.9);
    // Chosen by hand, the zoom stays when the window changes size.
    form().resize(1600, 1200);
    // Polling would pass at once, as the zoom is already 0.9. The fixed wait gives a wrongly
    // refitted zoom time to show.
    QTest::qWait(50);
    QCOMPARE(p.Image1()->zoom(), 0.9);
    // Ctrl+0 gives up the chosen zoom and fits again: 1.0 for 1600 x 1200, and then 0.5 once the
    // window shrinks.
    key(Qt::Key_0, 1.0);
    form().resize(696, 480);
    QTRY_COMPARE(p.Image1()->zoom(), 0.5);
    // 0.5 is the smallest step, so another Ctrl+- leaves it there.
    key(Qt::Key_Minus, 0.5);
}

// F11 toggles full screen in the editor too; Esc there is a cell editor's
// and a box's, and leaves the window as it is.
void TestWindowLayout::fullScreenInTheEditor()
{
    QVERIFY(showActive());
    QTest::keyClick(&form(), Qt::Key_F11);
    // Entering and leaving full screen goes through the window system, so the state is polled.
    QTRY_VERIFY(form().isFullScreen());
    QTest::keyClick(&form(), Qt::Key_Escape);
    QVERIFY(form().isFullScreen());
    QTest::keyClick(&form(), Qt::Key_F11);
    QTRY_VERIFY(!form().isFullScreen());
}

void TestWindowLayout::focusAtStartAndTabOrder()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QCOMPARE(QApplication::focusWidget(), p.StringGrid1());

    // Tab leaves the grid; the disabled button and the hidden help box are
    // skipped; the map comes last, then the grid again.
    const QList<QWidget *> order = { p.BitBtn1(), p.BitBtn2(), p.BitBtn4(), p.Image1(), p.StringGrid1() };
    for (QWidget *next : order) {
        // Tab goes to whichever widget has the focus now, so each pass continues from the last.
        // The comparison below stops at the first wrong widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    p.toggleHelp();
    // The focus is set by hand so that this part does not depend on where toggleHelp() left it.
    // The visible help box must now come between BitBtn2 and BitBtn4.
    p.BitBtn2()->setFocus();
    QTest::keyClick(p.BitBtn2(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.Memo1());
    // Tab must move on from the help box rather than be taken as text input.
    QTest::keyClick(p.Memo1(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.BitBtn4());
    QTest::keyClick(p.BitBtn4(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.Image1());
    // Shift+Tab goes back the same way.
    QTest::keyClick(p.Image1(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), p.BitBtn4());
}

void TestWindowLayout::startMap()
{
    FormProbe p = probe();
    const MapPicture &map = p.map();
    // Background is the bare map, mapcache adds the placed objects and picture adds the crosshair.
    // With an empty table and no pointer over the map, all of them must be equal.
    QCOMPARE(map.picture(), map.background());
    QCOMPARE(map.mapcache(), map.background());
    // Sand, with the base names in the window-text colour along the bottom edge.
    const QColor text = form().palette().color(QPalette::WindowText);
    QVERIFY(countPixels(map.background().copy(0, 780, 100, 20), text) > 20);
    QVERIFY(countPixels(map.background().copy(700, 780, 100, 20), text) > 20);
    // Every pixel above the names must be plain sand, 800 * 779 = 623200 of them, so a single
    // stray mark fails the test.
    QCOMPARE(countPixels(map.background().copy(0, 0, 800, 779), mapstyle::sand()), 800 * 779);
    QVERIFY(dialogs().errors.isEmpty());

    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QCOMPARE(p.Image1()->grab().toImage().pixelColor(400, 400), mapstyle::sand());
}

void TestWindowLayout::noControlsOverlap()
{
    FormProbe p = probe();
    FormProbe &f = p;
    // BitBtn3 and Memo1 are left out because they overlap others by design, one as a child of the
    // frame and the other as a box over the map. Both are checked separately below.
    const QList<QWidget *> controls = { f.Image1(), f.Label1(), f.Label2(), f.Label3(), f.Label4(), f.Label5(), f.Label6(), f.egerx(),
                                        f.egery(), f.objektum(), f.GroupBox1(), f.BitBtn1(), f.BitBtn2(), f.StringGrid1(), f.BitBtn4() };
    // Load and save lie inside the frame "Térkép", beside its own button.
    const QList<QPair<QWidget *, QWidget *>> inFrame = { { f.BitBtn1(), f.GroupBox1() }, { f.BitBtn2(), f.GroupBox1() } };
    // Starting j after i takes each pair once: 15 controls make 105 pairs, two of which are
    // excused by inFrame.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            // Which control of a pair comes first depends on the list above, so both orders are
            // looked up.
            if (inFrame.contains({ controls[i], controls[j] }) || inFrame.contains({ controls[j], controls[i] }))
                continue;
            // Rectangles that merely touch do not intersect. The map, for instance, ends at row
            // 814 and the labels below it start at 820.
            QVERIFY2(!p.geometryInClient(controls[i]).intersects(p.geometryInClient(controls[j])),
                     qPrintable(controls[i]->objectName() + QStringLiteral(" / ") + controls[j]->objectName()));
        }
    const QRect frame = p.geometryInClient(f.GroupBox1());
    const QRect pontossag = p.geometryInClient(f.BitBtn3());
    QVERIFY(frame.contains(pontossag));
    QVERIFY(frame.contains(p.geometryInClient(f.BitBtn1())) && frame.contains(p.geometryInClient(f.BitBtn2())));
    QVERIFY(!pontossag.intersects(p.geometryInClient(f.BitBtn1())) && !pontossag.intersects(p.geometryInClient(f.BitBtn2())));

    // The help box, once shown, lies over the map and nothing else.
    p.toggleHelp();
    const QRect help = p.geometryInClient(f.Memo1());
    QVERIFY(p.geometryInClient(f.Image1()).contains(help));
    for (QWidget *control : controls)
        if (control != f.Image1())
            QVERIFY2(!help.intersects(p.geometryInClient(control)), qPrintable(control->objectName()));
}

// Measures each caption in the widget's own font, so a changed text, font or fixed width that
// would cut it off fails here.
void TestWindowLayout::textsFit()
{
    FormProbe f = probe();
    for (QLabel *label : { f.Label1(), f.Label2(), f.Label3(), f.Label4(), f.Label5(), f.Label6(), f.egerx(), f.egery(), f.objektum() })
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->objectName()));
    // A push button keeps a few pixels of frame on either side of its caption.
    for (QPushButton *button : { f.BitBtn1(), f.BitBtn2(), f.BitBtn3(), f.BitBtn4() })
        QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 6 <= button->width(),
                 qPrintable(button->objectName()));
    QVERIFY(QFontMetrics(f.GroupBox1()->font()).horizontalAdvance(f.GroupBox1()->title()) < f.GroupBox1()->width());
    for (int column = 0; column < ObjectTable::ColumnCount; ++column) {
        const QString header = f.StringGrid1()->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(QFontMetrics(f.StringGrid1()->font()).horizontalAdvance(header) < f.StringGrid1()->columnWidth(column),
                 qPrintable(header));
    }
}

void TestWindowLayout::mapWhereThePointerExpectsIt()
{
    FormProbe p = probe();
    // MapOrigin is the constant the pointer positions below are built from, so it has to agree
    // with where the map widget really lies.
    QCOMPARE(p.geometryInClient(p.Image1()), QRect(TForm1::MapOrigin, QSize(800, 800)));
    // Larger than 1145 x 841, so the zoom stays 1 and one client pixel is one map pixel.
    form().resize(1200, 900);
    QVERIFY(showActive());
    // A pointer over the client area lands on the map pixel it covers.
    QTest::mouseMove(p.clientArea(), TForm1::MapOrigin + QPoint(250, 300));
    QTRY_COMPARE(p.egerx()->text(), QStringLiteral("250"));
    QCOMPARE(p.egery()->text(), QStringLiteral("500"));
    // Just right of the map, the window's own surface wipes the crosshair.
    QVERIFY(p.map().picture() != p.map().mapcache());
    // The map's columns run from 0 to 799, so 800 is the first pixel outside it.
    QTest::mouseMove(p.clientArea(), TForm1::MapOrigin + QPoint(800, 300));
    QTRY_COMPARE(p.map().picture(), p.map().mapcache());
    QCOMPARE(p.map().picture(), p.map().mapcache());
}

void TestWindowLayout::scriptsKnowTheLayout()
{
    // The scripts that drive the real window under Xvfb place the pointer
    // by these numbers; they must be the window's.
    QFile file(QStringLiteral(TERKEP_SCRIPTS "/xvfb-common"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QHash<QString, int> numbers;
    // Only whole lines of a lower-case name, an equals sign and decimal digits match. Comments,
    // commands and quoted values such as fitting_zooms are passed over.
    const QRegularExpression assignment(QStringLiteral("^([a-z_]+)=(\\d+)$"));
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = assignment.match(QString::fromUtf8(line));
        if (match.hasMatch())
            numbers.insert(match.captured(1), match.captured(2).toInt());
    }
    FormProbe p = probe();
    // The scripts click the middle of the load button: (860, 20) with size 61 x 25 has its centre
    // at (890, 32).
    const QRect load = p.geometryInClient(p.BitBtn1());
    const QHash<QString, int> expected = {
        { "client_width", TForm1::ClientWidth }, { "client_height", TForm1::ClientHeight },
        { "map_left", p.geometryInClient(p.Image1()).left() }, { "map_top", p.geometryInClient(p.Image1()).top() },
        { "map_size", p.Image1()->width() },  { "load_button_x", load.center().x() },
        { "load_button_y", load.center().y() },
    };
    // Comparing the whole hashes catches a wrong or missing number, and also any further numeric
    // assignment in the script that has no counterpart here.
    QCOMPARE(numbers, expected);
    // The zoom steps the screenshot fits the window by.
    file.seek(0);
    QStringList fitting;
    // Steps above 1 are left out, since fitting does not enlarge. The rest keep their order and
    // are written as QString::number gives them, so 1.0 becomes "1".
    for (const qreal step : TForm1::ZoomSteps)
        if (step <= 1)
            fitting << QString::number(step);
    // The script must hold this exact line, with the same order, single spaces and quotes. Reading
    // it again works only because the file was rewound first.
    QVERIFY(file.readAll().split('\n').contains(
            QStringLiteral("fitting_zooms=\"%1\"").arg(fitting.join(QLatin1Char(' '))).toUtf8()));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
