/*
 * Drives a TForm1 as a user would and compares its controls, table cells, map images and saved
 * files with fixed expectations. The tests call the form's click and mouse handlers directly or
 * send it Qt events, then read the result through form.table() and form.map(). ScriptedDialogs
 * stands in for the modal boxes: a test queues answers before the command, and afterwards reads
 * what was asked, offered or reported. The tests named real... build the form without it, so Qt's
 * own boxes open; there whenModalOpens has to be armed first, because the command blocks until its
 * box closes. Writing cells with setRow draws nothing, and several tests use such an undrawn
 * object to detect whether a command redrew the map.
 */
#include "app/dialogs.h"
#include "app/mapimage.h"
#include "app/tform1.h"
#include "mapview/mapview.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Answers the window's modal boxes from queues and records what was asked.
class ScriptedDialogs : public Dialogs
{
public:
    // One input box as the form requested it, before any answer.
    struct Asked
    {
        QString title, prompt, initial;
    };
    // One error box; the text is the final wording, with the closing full stop already decided.
    struct Box
    {
        QString caption, text;
    };

    QStringList inputs;                     // empty: the box is cancelled
    // Taken from the front, one for each confirmation.
    QList<bool> confirms;                   // empty: No
    // An explicit nullopt lets a cancelled dialog stand in the queue ahead of later answers.
    QList<std::optional<QString>> files;    // empty or nullopt: cancelled
    // Lets a test look at the grid in the middle of a command, at a point where the form is
    // waiting for the user.
    std::function<void()> whileAsking;      // runs while an input box is "open"

    QList<Asked> asked;
    QStringList confirmed;
    // The file name each dialog held on opening, in order, open and save dialogs mixed.
    QStringList offered;
    QList<Box> errors;

    // The request is recorded first, then whileAsking runs, and the answer is taken last, so the
    // hook can still add to inputs.
    QString inputBox(QWidget *, const QString &title, const QString &prompt, const QString &initial) override
    {
        asked.append({ title, prompt, initial });
        if (whileAsking)
            whileAsking();
        // Cancelling gives back the initial text. A cancelled diameter is therefore an empty
        // string and a cancelled correction is "0"; queueing QString() instead means an empty
        // answer that was accepted.
        return inputs.isEmpty() ? initial : inputs.takeFirst();
    }
    bool confirm(QWidget *, const QString &message) override
    {
        confirmed << message;
        // The emptiness test has to come first: takeFirst must not be called on an empty list.
        return !confirms.isEmpty() && confirms.takeFirst();
    }
    // On acceptance the chosen path is written into the dialog object; on cancelling, fileName
    // stays as it was. dialogsRememberPaths depends on both.
    bool execute(QWidget *, FileDialog &dialog) override
    {
        // Recorded before the answer overwrites it, so the list shows what the user would have
        // been offered.
        offered << dialog.fileName;
        const std::optional<QString> file = files.isEmpty() ? std::nullopt : files.takeFirst();
        if (!file)
            return false;
        dialog.fileName = *file;
        return true;
    }
    // Returns at once, without an event loop, so a failing command runs to its end inside the
    // test's own call.
    void errorBox(QWidget *, const QString &caption, const QString &text) override
    {
        errors.append({ caption, text });
    }
};

// Runs check on the next modal box once it is open, then lets it close.
// A box that never opens fails the test instead of hanging it.
void whenModalOpens(std::function<void(QWidget *)> check)
{
    // Allocated on the heap because it must outlive this call; both branches below stop it and
    // delete it.
    auto *timer = new QTimer;
    // Shared because the lambda captures by value and is not mutable: a plain int captured here
    // could not be counted up.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, check] {
        QWidget *modal = QApplication::activeModalWidget();
        // A box can already be the active modal widget before it is on the screen, so visibility
        // is tested as well.
        if (modal && modal->isVisible()) {
            // Stopped before check runs. The check sends key events and may start another wait,
            // and a further tick of this timer would run the same check twice.
            timer->stop();
            // Deleted later rather than now, since the lambda being executed belongs to the
            // timer's connection.
            timer->deleteLater();
            // The check may close the box, and its owner may then destroy it; the QPointer turns
            // null in that case.
            QPointer<QWidget> box = modal;
            // A failing QVERIFY or QCOMPARE inside check returns from the lambda alone, so control
            // comes back here with the box possibly still open.
            check(modal);
            // A check that failed before answering must not leave the box open.
            if (auto *dialog = qobject_cast<QDialog *>(box.data()); dialog && dialog->isVisible())
                QTimer::singleShot(0, dialog, &QDialog::reject);
        } else if (++*waited > 500) {
            // More than 500 ticks of 10 ms, so it gives up after about five seconds. The failure
            // itself is reported by the caller, whose flag was never set.
            timer->stop();
            timer->deleteLater();
            qWarning("no modal box opened");
        }
    });
    // The ticks arrive through the event loop that the modal box runs, which is why arming must
    // come before the command that opens the box.
    timer->start(10);
}

// Column first, then row. Row 0 is the header and row 1 the first object, one more than the row
// number in the grid widget.
QString cell(TForm1 &form, int column, int row)
{
    return form.table().cell(column, row);
}

// Writes straight to the table from column 0 on; a list shorter than four leaves the remaining
// columns untouched. The map is not redrawn.
void setRow(TForm1 &form, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column)
        form.table().setCell(column, row, cells[column]);
}

// Positions relative to the client area do not change with scrolling, and they are comparable for
// widgets with different parents, such as BitBtn3 inside GroupBox1.
QRect geometryInClient(TForm1 &form, QWidget *widget)
{
    return QRect(widget->mapTo(form.clientArea(), QPoint(0, 0)), widget->size());
}

// Counts exact matches, so the blended pixels at the edge of smoothed text or lines do not count.
int countPixels(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// The expected help text, one entry for each line. Blanks at the ends of lines and the empty lines
// count, because helpText compares the lists exactly.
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

// Qt Test runs each slot by itself, and one with a _data partner once for every row of it. Tests
// that need a window build their own form, so no table, image or remembered path passes from one
// to the next.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void labelsSizeToText();
    void buttons();
    void grid();
    void windowAndScrolling();
    void focusAtStartAndTabOrder();
    void startMap();
    void applicationTitle_data();
    void applicationTitle();
    void errorBoxText_data();
    void errorBoxText();
    void failingRedrawShowsErrorBox();
    void typingIsInTheCellAtOnce();
    void enterOpensEditor();

    void trackingWithRealMouse();
    void bareSurfaceRestores();
    void repeatedMoveFailureShownOnce();
    void helpBoxTakesMoves();

    void placeWithRealMouse();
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

    // These use the default dialogs, with whenModalOpens giving the answers.
    void realInputBox();
    void realErrorBox();
    void realConfirmAndInput();
    void realFileDialogs();
};

// Positions are in client coordinates. The map occupies 15 to 814 both ways, so the labels at y =
// 820 stand just below it and "800,800" sits above its top right corner; map y grows upwards.
void TestWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QColor>("colour");

    // Taken from the running palette, so the expectation holds under a light or a dark theme.
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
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

void TestWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(QColor, colour);

    // Declared before the form and so destroyed after it: the pointer handed to the form stays
    // valid for the form's whole life. The other tests keep the same order.
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    const QHash<QString, QLabel *> labels = {
        { "Label1", form.Label1 }, { "Label2", form.Label2 }, { "Label3", form.Label3 }, { "Label4", form.Label4 },
        { "Label5", form.Label5 }, { "Label6", form.Label6 }, { "egerx", form.egerx }, { "egery", form.egery },
        { "objektum", form.objektum },
    };
    QLabel *label = labels.value(name);
    // An unknown name in a data row gives a null pointer, and the test has to stop before using
    // it.
    QVERIFY(label);
    QCOMPARE(geometryInClient(form, label).topLeft(), position);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().pixelSize(), pixels);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(label->autoFillBackground());
}

// The label starts with "Marsi homok" and must shrink to the narrower "e-kocka 1", keeping its
// left edge.
void TestWindow::labelsSizeToText()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    const QSize initial = form.objektum->size();
    QCOMPARE(initial, form.objektum->sizeHint());
    setRow(form, 1, { "e-kocka 1", "100", "100", "4" });
    // Image y runs downwards: 800 - 700 = 100, the centre of the e-cube in row 1.
    form.Image1MouseMove(100, 700);
    QCOMPARE(form.objektum->text(), QStringLiteral("e-kocka 1"));
    QCOMPARE(form.objektum->pos(), QPoint(252, 820));
    QCOMPARE(form.objektum->size(), form.objektum->sizeHint());
    QVERIFY(form.objektum->width() < initial.width());
}

void TestWindow::buttons()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    QCOMPARE(geometryInClient(form, form.GroupBox1), QRect(848, 4, 241, 49));
    QCOMPARE(form.GroupBox1->title(), QStringLiteral("Térkép"));
    QCOMPARE(form.BitBtn3->parentWidget(), form.GroupBox1);
    // Relative to GroupBox1: 848 + 168 = 1016 and 4 + 16 = 20 in the client area, level with
    // BitBtn1 and BitBtn2, which are children of the client area itself.
    QCOMPARE(form.BitBtn3->geometry(), QRect(168, 16, 61, 25));
    QCOMPARE(form.BitBtn3->text(), QStringLiteral("Pontosság"));
    // Disabled for the user, though its handler still works when called directly, as correction
    // does.
    QVERIFY(!form.BitBtn3->isEnabled());
    QCOMPARE(geometryInClient(form, form.BitBtn1), QRect(860, 20, 61, 25));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("Betöltés"));
    QCOMPARE(geometryInClient(form, form.BitBtn2), QRect(940, 20, 61, 25));
    QCOMPARE(form.BitBtn2->text(), QStringLiteral("Mentés"));
    QCOMPARE(geometryInClient(form, form.BitBtn4), QRect(1104, 816, 41, 25));
    QCOMPARE(form.BitBtn4->text(), QStringLiteral("???"));
    QCOMPARE(form.BitBtn4->font().pixelSize(), 13);
    // No default buttons, so Return in the window does not press one of them.
    for (QPushButton *button : { form.BitBtn1, form.BitBtn2, form.BitBtn3, form.BitBtn4 }) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
        QVERIFY(button->icon().isNull());
    }
    // The load and save buttons lie above the frame they sit in.
    QVERIFY(form.clientArea()->children().indexOf(form.BitBtn1) > form.clientArea()->children().indexOf(form.GroupBox1));
    // Client position less 15 gives the map pixel; bareSurfaceRestores and helpBoxTakesMoves rely
    // on this offset.
    QCOMPARE(geometryInClient(form, form.Image1), QRect(15, 15, 800, 800));
    // Lies wholly over the map when shown, and so takes the mouse moves there.
    QCOMPARE(geometryInClient(form, form.Memo1), QRect(52, 96, 725, 565));
    QVERIFY(form.Memo1->isHidden());
}

void TestWindow::grid()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    QTableWidget *grid = form.StringGrid1;
    QCOMPARE(geometryInClient(form, grid), QRect(848, 60, 245, 755));
    QCOMPARE(grid->columnCount(), 4);
    // 198 body rows below the fixed header row.
    QCOMPARE(grid->rowCount() + 1, 199);
    const int widths[] = { 86, 47, 43, 45 };
    for (int column = 0; column < 4; ++column)
        QCOMPARE(grid->columnWidth(column), widths[column]);
    QCOMPARE(grid->rowHeight(0), 15);
    QCOMPARE(grid->rowHeight(197), 15);
    QCOMPARE(grid->horizontalHeader()->height(), 15);
    QVERIFY(grid->verticalHeader()->isHidden());
    const QStringList header = { "Objektum", "X", "Y", "R" };
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(grid->horizontalHeaderItem(column)->text(), header[column]);
        // Reading table row 0 must give the same titles as the widget's header.
        QCOMPARE(cell(form, column, 0), header[column]);
    }
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    // Tab is left free to move on to the buttons, as focusAtStartAndTabOrder expects.
    QVERIFY(!grid->tabKeyNavigation());
    // Needed for typing to open a cell's editor without a double click.
    QVERIFY(grid->editTriggers() & QAbstractItemView::AnyKeyPressed);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 0);
    // The end row is the one after the last object in use: 1 when the table is empty, 199 when it
    // is full.
    QCOMPARE(form.table().endRow(), 1);
}

// The window opens smaller than its contents, so the scroll area has to reach everything.
void TestWindow::windowAndScrolling()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    QCOMPARE(form.windowTitle(), QStringLiteral("térképszerkesztő Ver. 1.0"));
    QCOMPARE(form.font().pixelSize(), 11);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(696, 480));
    // The far corner of BitBtn4: 1104 + 41 = 1145 and 816 + 25 = 841. Anything smaller would cut
    // that button off.
    QCOMPARE(form.clientArea()->minimumSize(), QSize(1145, 841));
    QVERIFY(form.scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(form.scrollArea()->verticalScrollBar()->isVisible());

    // Scrolling moves all controls together.
    form.scrollArea()->horizontalScrollBar()->setValue(100);
    // Scrolled by 100, the map's left edge is at -85 in the window while its place in the client
    // area, checked next, is unchanged.
    QCOMPARE(form.Image1->mapTo(&form, QPoint(0, 0)).x(), 15 - 100);
    QCOMPARE(geometryInClient(form, form.Image1).topLeft(), QPoint(15, 15));

    // Larger than 1145 by 841, so neither scroll bar is needed any more.
    form.resize(1300, 1000);
    // Retried, because the layout may follow the resize only after further events.
    QTRY_VERIFY(!form.scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!form.scrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(geometryInClient(form, form.StringGrid1).topLeft(), QPoint(848, 60));
}

void TestWindow::focusAtStartAndTabOrder()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    // Active, not merely exposed: the application has no focus widget until one of its windows is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.StringGrid1);

    // Tab leaves the grid; the disabled button and the hidden help box are skipped.
    const QList<QWidget *> order = { form.BitBtn1, form.BitBtn2, form.BitBtn4, form.StringGrid1 };
    for (QWidget *next : order) {
        // Sent to whichever widget has the focus now, so the loop follows the chain round from the
        // grid back to the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Shows the help box, which then takes its place between BitBtn2 and BitBtn4.
    form.BitBtn4Click();
    form.BitBtn2->setFocus();
    QTest::keyClick(form.BitBtn2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Memo1);
    // Tab leaves the text box instead of being typed into it, because tabChangesFocus is set.
    QTest::keyClick(form.Memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.BitBtn4);
}

void TestWindow::startMap()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    MapView &map = form.map();
    // With no objects and no mouse move yet, there is nothing in which the three images could
    // differ.
    QCOMPARE(map.picture, map.background);
    QCOMPARE(map.mapcache, map.background);
    // Sand, with the base names in the window-text colour along the bottom edge.
    const QColor text = form.palette().color(QPalette::WindowText);
    // A lower bound rather than an exact count, since the number of solid text pixels depends on
    // the font.
    QVERIFY(countPixels(map.background.copy(0, 780, 100, 20), text) > 20);
    QVERIFY(countPixels(map.background.copy(700, 780, 100, 20), text) > 20);
    // Every pixel of rows 0 to 778 must be sand, so nothing but the bottom strip may carry text.
    QCOMPARE(countPixels(map.background.copy(0, 0, 800, 779), MapView::sand()), 800 * 779);
    QVERIFY(dialogs.errors.isEmpty());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Grabs the widget, which shows that the image is really painted and not just held in memory.
    QCOMPARE(form.Image1->grab().toImage().pixelColor(400, 400), MapView::sand());
}

// The rows fix the rule: drop the directory, cut at the first full stop, then capitalise the first
// letter and make the rest lower case. "/opt/Map.Editor.bin" becomes "Map.Editor.bin" and then
// "Map".
void TestWindow::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/terkepszerkeszto" << "terkepszerkeszto";
    QTest::newRow("extension") << "C:/Programs/TerkepSzerk.EXE" << "Terkepszerk";
    QTest::newRow("first full stop") << "/opt/Map.Editor.bin" << "Map";
    QTest::newRow("capitals") << "ABC" << "Abc";
    QTest::newRow("accented") << "/x/ÁRVÍZTŰRŐ" << "Árvíztűrő";
}

void TestWindow::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class.
    QCOMPARE(::applicationTitle(path), title);
}

// The rows agree with a comparison of character codes: a full stop (46) is added when the last
// character comes after it. Slash (47), digits and letters get one; minus (45), closing
// parenthesis (41), quote (39) and blank (32) do not. An empty message stays empty.
void TestWindow::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Disk full" << "Disk full.";
    QTest::newRow("quote") << "'x' is not a valid integer value" << "'x' is not a valid integer value.";
    QTest::newRow("ends in full stop") << "Done." << "Done.";
    QTest::newRow("ends in blank") << "Trailing " << "Trailing ";
    QTest::newRow("ends in parenthesis") << "(0 to 65535)" << "(0 to 65535)";
    QTest::newRow("ends in minus") << "a -" << "a -";
    QTest::newRow("ends in quote") << "name 'x'" << "name 'x'";
    QTest::newRow("ends in slash") << "a/" << "a/.";
    QTest::newRow("ends in digit") << "I/O error 5" << "I/O error 5.";
    QTest::newRow("empty") << "" << "";
}

void TestWindow::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    // Qualified for the same reason as in applicationTitle.
    QCOMPARE(::errorBoxText(message), text);
}

// A conversion error during drawing must end in one error box and leave the form usable.
void TestWindow::failingRedrawShowsErrorBox()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    // The row has a name, so it is drawn, and its empty X then fails to convert.
    setRow(form, 1, { "szikla 4", "", "100", "30" });
    form.maprajzol();
    QCOMPARE(dialogs.errors.size(), 1);
    QCOMPARE(dialogs.errors[0].caption, QStringLiteral("tst_window"));
    QCOMPARE(dialogs.errors[0].text, QStringLiteral("'' is not a valid integer value."));
    // The window goes on: the next command works.
    setRow(form, 1, { "szikla 4", "100", "100", "30" });
    form.maprajzol();
    // Still the one error from before, so the second redraw succeeded.
    QCOMPARE(dialogs.errors.size(), 1);
    // After a redraw the displayed picture is the cached map, without a crosshair.
    QCOMPARE(form.map().mapcache, form.map().picture);
}

void TestWindow::typingIsInTheCellAtOnce()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The first key opens the editor and is also its first character, which is why only "zikla 9"
    // is typed after it.
    QTest::keyClick(form.StringGrid1, 's');
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    QTest::keyClicks(editor, QStringLiteral("zikla 9"));
    // Still editing, the cell already holds what was typed.
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(cell(form, ObjectTable::Name, 1), QStringLiteral("szikla 9"));
    // A command started now sees it: the new e-cube goes below it.
    form.Image1MouseDown(Qt::RightButton);
    // Row 1 counts as used although its editor is still open. E-cubes are numbered apart from
    // rocks, so the new one is number 1.
    QCOMPARE(cell(form, ObjectTable::Name, 2), QStringLiteral("e-kocka 1"));
    // The same editor has survived the command and still writes each change into the cell.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(cell(form, ObjectTable::Name, 1), QStringLiteral("szikla "));
}

void TestWindow::enterOpensEditor()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 1", "5", "6", "7" });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.StringGrid1, Qt::Key_Return);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("szikla 1"));
    // End removes any selection, so the 2 is added to the text instead of replacing it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, '2');
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits for the editor to close and hand the focus back before the next key is sent to the
    // grid.
    QTRY_COMPARE(QApplication::focusWidget(), form.StringGrid1);
    QCOMPARE(cell(form, ObjectTable::Name, 1), QStringLiteral("szikla 12"));

    // Backspace opens the editor too, taking the keystroke with it.
    QTest::keyClick(form.StringGrid1, Qt::Key_Backspace);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // The whole of "szikla 12" is gone, not just its last character.
    QCOMPARE(cell(form, ObjectTable::Name, 1), QString());
}

void TestWindow::trackingWithRealMouse()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 1", "250", "500", "20" });
    form.maprajzol();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Without mouse tracking Qt reports moves only while a button is held, and the coordinates
    // would stand still. The client area needs it too, to notice the mouse leaving the map.
    QVERIFY(form.Image1->hasMouseTracking());
    QVERIFY(form.clientArea()->hasMouseTracking());

    QTest::mouseMove(form.Image1, QPoint(250, 300));
    QTRY_COMPARE(form.egerx->text(), QStringLiteral("250"));
    // Map y is 800 - 300 = 500, which puts the mouse on the centre of the rock.
    QCOMPARE(form.egery->text(), QStringLiteral("500"));
    QCOMPARE(form.objektum->text(), QStringLiteral("szikla 1"));
    // Image row 300 and column 250 are the two lines of the crosshair, sampled far from the rock.
    QCOMPARE(form.map().picture.pixelColor(10, 300), QColor(255, 0, 0));
    QCOMPARE(form.map().picture.pixelColor(250, 790), QColor(255, 0, 0));

    QTest::mouseMove(form.Image1, QPoint(600, 100));
    QTRY_COMPARE(form.egerx->text(), QStringLiteral("600"));
    QCOMPARE(form.egery->text(), QStringLiteral("700"));
    QCOMPARE(form.objektum->text(), QStringLiteral("Marsi homok"));
    // The old crosshair line is gone: the pixel is again the one in mapcache.
    QCOMPARE(form.map().picture.pixelColor(10, 300), form.map().mapcache.pixelColor(10, 300));
}

void TestWindow::bareSurfaceRestores()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    // Large enough that x = 830 is visible without scrolling.
    form.resize(1200, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseMove(form.Image1, QPoint(400, 400));
    // Wait for the crosshair first; otherwise the comparison after the next move could pass
    // without anything having been restored.
    QTRY_VERIFY(form.map().picture != form.map().mapcache);
    // Between the map, which ends at 814, and the grid, which starts at 848.
    QTest::mouseMove(form.clientArea(), QPoint(830, 400));
    QTRY_VERIFY(form.map().picture == form.map().mapcache);
    QVERIFY(form.map().restored);
    // The labels keep their texts off the map.
    QCOMPARE(form.egerx->text(), QStringLiteral("400"));
}

// A bad cell makes every mouse move fail, and a box for each would make the window unusable. The
// failure is shown once, until a cell is edited.
void TestWindow::repeatedMoveFailureShownOnce()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 1", "sok", "100", "30" });
    form.Image1MouseMove(10, 10);
    form.Image1MouseMove(11, 10);
    form.Image1MouseMove(12, 10);
    QCOMPARE(dialogs.errors.size(), 1);
    QCOMPARE(dialogs.errors[0].text, QStringLiteral("'sok' is not a valid integer value."));
    // Coordinates and crosshair are updated before the failure.
    QCOMPARE(form.egerx->text(), QStringLiteral("12"));
    QCOMPARE(form.map().picture.pixelColor(12, 500), QColor(255, 0, 0));
    // Editing any cell, through the grid, shows the next failure again.
    form.StringGrid1->item(0, 3)->setText(QStringLiteral("31"));
    form.Image1MouseMove(13, 10);
    QCOMPARE(dialogs.errors.size(), 2);
}

void TestWindow::helpBoxTakesMoves()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.resize(1200, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Client point (35, 35), outside the help box that will open at (52, 96).
    QTest::mouseMove(form.Image1, QPoint(20, 20));
    QTRY_COMPARE(form.egerx->text(), QStringLiteral("20"));
    form.BitBtn4Click();
    QVERIFY(form.Memo1->isVisible());
    QTest::mouseMove(form.Memo1->viewport(), QPoint(300, 300));
    // A fixed wait, because the test is that nothing happens and there is no change to wait for.
    QTest::qWait(20);
    QCOMPARE(form.egerx->text(), QStringLiteral("20"));
    QVERIFY(form.map().picture != form.map().mapcache); // the last crosshair stays
    form.BitBtn4Click();
    // Hiding the help box redraws the map, which also removes the crosshair.
    QCOMPARE(form.map().picture, form.map().mapcache);
}

void TestWindow::placeWithRealMouse()
{
    ScriptedDialogs dialogs;
    dialogs.inputs << QStringLiteral("30");
    TForm1 form(&dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseMove(form.Image1, QPoint(250, 300));
    QTRY_COMPARE(form.egerx->text(), QStringLiteral("250"));
    // The position is the last move's, not the press's.
    QTest::mousePress(form.Image1, Qt::LeftButton, Qt::ShiftModifier, QPoint(251, 301));
    QTest::mouseRelease(form.Image1, Qt::LeftButton, Qt::ShiftModifier, QPoint(251, 301));
    // Press and release together ask once.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Adatbevitel"));
    QCOMPARE(dialogs.asked[0].prompt, QStringLiteral("A szikla átmérője"));
    QCOMPARE(dialogs.asked[0].initial, QString());
    QCOMPARE(form.StringGrid1->item(0, 0)->text(), QStringLiteral("szikla 1"));
    QStringList row;
    for (int column = 0; column < 4; ++column)
        row << cell(form, column, 1);
    // Y is 800 - 300 = 500, from the move; the press would have given 251 and 499.
    QCOMPARE(row, (QStringList{ "szikla 1", "250", "500", "30" }));
    // The circle is drawn and kept in mapcache.
    QCOMPARE(form.map().mapcache.pixelColor(235, 300), QColor(Qt::black));

    QTest::mouseClick(form.Image1, Qt::MiddleButton, {}, QPoint(100, 100));
    // The middle button places nothing, so the end row is still the one after the rock.
    QCOMPARE(form.table().endRow(), 2);
    QCOMPARE(cell(form, ObjectTable::X, 2), QString());
}

void TestWindow::placementCancelAndName()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 1", "1", "1", "1" });
    // No name but old values in the other cells: the row counts as free, and what the cancelled
    // command does to each cell can be seen.
    setRow(form, 2, { "", "7", "8", "old" });
    form.maprajzol();
    const QImage before = form.map().mapcache;
    QString shown;
    // Widget row 1 is table row 2. The new name is already in the grid while the diameter is being
    // asked.
    dialogs.whileAsking = [&] { shown = form.StringGrid1->item(1, 0)->text(); };
    form.Image1MouseDown(Qt::LeftButton); // no answer: cancelled
    QCOMPARE(shown, QStringLiteral("szikla 2"));
    QCOMPARE(cell(form, ObjectTable::Name, 2), QString());
    // The empty result of the cancelled box has replaced "old", whereas X and Y below keep their
    // old values.
    QCOMPARE(cell(form, ObjectTable::R, 2), QString());
    QCOMPARE(cell(form, ObjectTable::X, 2), QStringLiteral("7"));
    QCOMPARE(cell(form, ObjectTable::Y, 2), QStringLiteral("8"));
    QCOMPARE(form.map().mapcache, before);
}

void TestWindow::placementDoubleClick()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseMove(form.Image1, QPoint(40, 60));
    QTRY_COMPARE(form.egerx->text(), QStringLiteral("40"));
    // What Qt delivers for a double click: press, release, then the second
    // press as a double-click event only, and its release.
    QTest::mouseClick(form.Image1, Qt::RightButton, {}, QPoint(40, 60));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(40, 60), form.Image1->mapToGlobal(QPointF(40, 60)),
                            Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The second press reaches the map as a double-click event alone, so a handler for plain
    // presses would miss the second e-cube.
    QApplication::sendEvent(form.Image1, &doubleClick);
    QTest::mouseRelease(form.Image1, Qt::RightButton, {}, QPoint(40, 60));
    QCOMPARE(form.table().endRow(), 3);
    QCOMPARE(cell(form, ObjectTable::Name, 1), QStringLiteral("e-kocka 1"));
    QCOMPARE(cell(form, ObjectTable::Name, 2), QStringLiteral("e-kocka 2"));
    // An e-cube gets R = 4 without a question; dialogs has no input queued here.
    QCOMPARE(cell(form, ObjectTable::R, 2), QStringLiteral("4"));
    // 800 - 60 = 740.
    QCOMPARE(cell(form, ObjectTable::Y, 2), QStringLiteral("740"));
}

void TestWindow::placementRefusals()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    // Fills every body row, which leaves the placement no free one.
    for (int row = 1; row <= 198; ++row)
        setRow(form, row, { QStringLiteral("e-kocka %1").arg(row), "1", "1", "4" });
    form.Image1MouseDown(Qt::LeftButton);
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors[0].text.contains(QStringLiteral("full")));
    // The refusal comes before the question, so the user does not type a diameter for nothing.
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(form.table().endRow(), 199);
}

// The diameter is stored as typed and is first converted when the map is redrawn, so the bad row
// stays in the table for the user to correct.
void TestWindow::badDiameterFailsRedraw()
{
    ScriptedDialogs dialogs;
    dialogs.inputs << QStringLiteral("harminc");
    TForm1 form(&dialogs);
    const QImage before = form.map().mapcache;
    form.Image1MouseDown(Qt::LeftButton);
    QCOMPARE(cell(form, ObjectTable::R, 1), QStringLiteral("harminc"));
    // No mouse move has happened yet, so the position is still the starting 0.
    QCOMPARE(cell(form, ObjectTable::X, 1), QStringLiteral("0"));
    QCOMPARE(dialogs.errors.size(), 1);
    QCOMPARE(dialogs.errors[0].text, QStringLiteral("'harminc' is not a valid integer value."));
    // The failed redraw leaves the cached map as it was.
    QCOMPARE(form.map().mapcache, before);
}

void TestWindow::saveAndLoadThroughWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 3", "250", "500", "30" });
    // 65535 is the largest value a 16-bit field can hold.
    setRow(form, 2, { "e-kocka 12", "1", "65535", "4" });
    // 256 and 258 differ in their low byte alone, so a swapped or lost byte would show in the
    // comparison.
    setRow(form, 3, { "szikla 1", "256", "258", "0" });
    dialogs.files << path;
    form.BitBtn2Click();
    QVERIFY(dialogs.errors.isEmpty());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile fixture(QStringLiteral(TERKEP_FIXTURES "/known.bin"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // Byte for byte, which fixes the record layout and byte order as well as the values.
    QCOMPARE(written.readAll(), fixture.readAll());

    TForm1 other(&dialogs);
    // A row beyond the three in the file; loading has to clear it, and the loop below compares it
    // with the empty row 4 of the first form.
    setRow(other, 4, { "szikla 9", "9", "9", "9" });
    dialogs.files << path;
    other.BitBtn1Click();
    QVERIFY(dialogs.errors.isEmpty());
    for (int row = 1; row <= 4; ++row)
        for (int column = 0; column < 4; ++column)
            QCOMPARE(cell(other, column, row), cell(form, column, row));
    // Loading redraws too: the rock in row 1 has its left edge at 250 - 15 = 235.
    QCOMPARE(other.map().mapcache.pixelColor(235, 300), QColor(Qt::black));
}

// The open and save dialogs each keep the last accepted name, and neither takes over the other's.
void TestWindow::dialogsRememberPaths()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 1", "1", "1", "1" });
    const QString saved = dir.filePath(QStringLiteral("a.bin"));
    const QString opened = dir.filePath(QStringLiteral("b.bin"));

    form.BitBtn2Click(); // cancelled
    dialogs.files << saved;
    form.BitBtn2Click();
    form.BitBtn2Click(); // cancelled
    dialogs.files << std::nullopt;
    form.BitBtn1Click(); // cancelled
    dialogs.files << opened;
    // The name is kept although the load fails, so the next open dialog offers it again.
    form.BitBtn1Click(); // does not exist: File not found
    form.BitBtn1Click();
    form.BitBtn2Click();
    // In order: save cancelled, save accepted, save offering the saved path; open cancelled, open
    // accepted, open offering the path that failed; and save again, still with its own path.
    QCOMPARE(dialogs.offered,
             (QStringList{ "map.bin", "map.bin", saved, "map.bin", "map.bin", opened, saved }));
    // Trying to load a missing file must not create it.
    QVERIFY(!QFileInfo::exists(opened));
    QCOMPARE(dialogs.errors.size(), 1);
    QCOMPARE(dialogs.errors[0].text, QStringLiteral("File not found."));
    QCOMPARE(form.SaveDialog1.filter, QStringLiteral("térképfájl (*.bin)"));
}

void TestWindow::loadFailureRedraws()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is given because the data contains zero bytes, at the first of which a plain C
    // string would end. 16 bytes are two records of 8.
    file.write(QByteArray("\x01\x00\x01\x00\x01\x00\x01\x00\xc8\x00\x01\x00\x01\x00\x01\x00", 16));
    // Closed before loading so that the bytes are written out for the form to read.
    file.close();

    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 1", "400", "400", "40" }); // not drawn yet
    const QImage before = form.map().mapcache;
    dialogs.files << path;
    form.BitBtn1Click();
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors[0].text.startsWith(QStringLiteral("Record 2 of the map file has t = 200")));
    // The first record was acceptable, yet nothing of the file reaches the table: a failed load
    // leaves the old contents whole.
    QCOMPARE(cell(form, ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QCOMPARE(cell(form, ObjectTable::X, 1), QStringLiteral("400"));
    // Redrawn all the same.
    QVERIFY(form.map().mapcache != before);
}

// Each step repeats the command with other answers. The undrawn third object shows whether it
// redrew: mapcache stays equal to drawn until a correction goes through.
void TestWindow::correction()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    setRow(form, 1, { "szikla 1", "400", "400", "40" });
    setRow(form, 2, { "e-kocka 1", "100", "100", "4" });
    form.maprajzol();
    setRow(form, 3, { "szikla 2", "600", "600", "40" }); // drawn only by a redraw
    const QImage drawn = form.map().mapcache;

    // The queue of confirmations is empty, which means No, so the amount is not asked for.
    form.BitBtn3Click(); // No
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(dialogs.confirmed, QStringList{ QStringLiteral("Módosítsam az adatbázisban az átmérőket") });

    dialogs.confirms << true;
    form.BitBtn3Click(); // the input box cancelled: its initial 0
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Adatbevitel"));
    QCOMPARE(dialogs.asked[0].prompt, QStringLiteral("Milyen értékkel módosítsam az átmérő adatokat"));
    QCOMPARE(dialogs.asked[0].initial, QStringLiteral("0"));
    QCOMPARE(cell(form, ObjectTable::R, 1), QStringLiteral("40"));
    // A correction of 0 changes no cell and does not redraw.
    QCOMPARE(form.map().mapcache, drawn);

    dialogs.confirms << true;
    // An empty answer that was accepted, unlike the cancelled box above: it is converted, and
    // fails.
    dialogs.inputs << QString();
    form.BitBtn3Click();
    QCOMPARE(dialogs.errors.size(), 1);
    QCOMPARE(dialogs.errors[0].text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(form.map().mapcache, drawn);

    dialogs.confirms << true;
    dialogs.inputs << QStringLiteral("-5");
    form.BitBtn3Click();
    QCOMPARE(cell(form, ObjectTable::R, 1), QStringLiteral("35"));
    // 4 - 5 = -1: the result is not held at zero.
    QCOMPARE(cell(form, ObjectTable::R, 2), QStringLiteral("-1"));
    QCOMPARE(cell(form, ObjectTable::R, 3), QStringLiteral("35"));
    QVERIFY(form.map().mapcache != drawn);
    // The third object, now drawn with its new diameter: 35 halved without the remainder is 17, so
    // the left edge is at 600 - 17 = 583 on row 800 - 600 = 200.
    QCOMPARE(form.map().mapcache.pixelColor(583, 200), QColor(Qt::black));
}

void TestWindow::correctionButtonDisabled()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    // The click on the disabled button did not even reach the confirmation.
    QVERIFY(dialogs.confirmed.isEmpty());
    QCOMPARE(form.BitBtn3->focusPolicy() == Qt::NoFocus || !form.BitBtn3->isEnabled(), true);
}

void TestWindow::helpText()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    // Guards the expected list itself against a lost or doubled line.
    QCOMPARE(helpLines.size(), 31);
    // Wrapping on the screen adds no line breaks to the plain text, so the split gives the
    // original lines.
    QCOMPARE(form.Memo1->toPlainText().split(QLatin1Char('\n')), helpLines);
    QCOMPARE(form.Memo1->font().pixelSize(), 13);
    QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(form.Memo1->tabChangesFocus());
    // The user can write in the box; helpToggle checks that such text is kept.
    QVERIFY(!form.Memo1->isReadOnly());
    QCOMPARE(form.Memo1->frameShadow(), QFrame::Sunken);
}

void TestWindow::helpToggle()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.Memo1->isVisible());
    setRow(form, 1, { "szikla 1", "400", "400", "40" }); // drawn only by a redraw
    const QImage before = form.map().mapcache;

    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QVERIFY(form.Memo1->isVisible());
    QCOMPARE(form.map().mapcache, before); // showing draws nothing
    form.Memo1->appendPlainText(QStringLiteral("jegyzet"));

    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    QVERIFY(!form.Memo1->isVisible());
    // The undrawn rock has appeared, so hiding the box redraws the map.
    QVERIFY(form.map().mapcache != before);

    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    // The text is not set anew when the box is shown again.
    QVERIFY(form.Memo1->toPlainText().endsWith(QStringLiteral("jegyzet")));
}

void TestWindow::realInputBox()
{
    TForm1 form;
    // Set as the last step before the box is answered, so it stays false if the box never opens or
    // an earlier check in the lambda fails.
    bool checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QInputDialog *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Adatbevitel"));
        QCOMPARE(box->labelText(), QStringLiteral("A szikla átmérője"));
        QCOMPARE(box->textValue(), QString());
        auto *edit = box->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), 255);
        QTest::keyClicks(edit, QStringLiteral("25"));
        checked = true;
        box->accept();
    });
    // Blocks until the lambda has closed the box, which is why the lambda can capture local
    // variables by reference.
    form.Image1MouseDown(Qt::LeftButton);
    QVERIFY(checked);
    QCOMPARE(cell(form, ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QCOMPARE(cell(form, ObjectTable::R, 1), QStringLiteral("25"));
}

void TestWindow::realErrorBox()
{
    TForm1 form;
    setRow(form, 1, { "szikla 1", "12 cm", "1", "1" });
    bool checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("tst_window"));
        QCOMPARE(box->text(), QStringLiteral("'12 cm' is not a valid integer value."));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        checked = true;
        // Clicking the button ends the box's event loop and lets maprajzol return.
        box->buttons().first()->click();
    });
    form.maprajzol();
    QVERIFY(checked);
}

// Goes through the confirmation and the input box that follows it, answering both with the
// keyboard.
void TestWindow::realConfirmAndInput()
{
    TForm1 form;
    // The largest 32-bit signed value, so adding 1 shows what happens on overflow.
    setRow(form, 1, { "szikla 1", "100", "100", "2147483647" });
    bool confirmed = false;
    bool answered = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirm"));
        QCOMPARE(box->text(), QStringLiteral("Módosítsam az adatbázisban az átmérőket"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QStringList texts;
        for (QAbstractButton *button : box->buttons())
            texts << button->text();
        // Sorted because the order of the buttons varies with the platform's style.
        texts.sort();
        QCOMPARE(texts, (QStringList{ "&No", "&Yes" }));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("&No"));
        confirmed = true;
        // Armed while the first box is still open: BitBtn3Click goes from that box directly into
        // the next, leaving no other moment for it.
        whenModalOpens([&](QWidget *next) {
            auto *input = qobject_cast<QInputDialog *>(next);
            QVERIFY(input);
            QCOMPARE(input->textValue(), QStringLiteral("0"));
            auto *edit = input->findChild<QLineEdit *>();
            QVERIFY(edit && edit->selectedText() == QStringLiteral("0"));
            // Typing replaces the selected initial text.
            QTest::keyClicks(edit, QStringLiteral("1"));
            answered = true;
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // Return presses the default button, Yes, and so leads on to the input box.
        QTest::keyClick(box, Qt::Key_Return);
    });
    form.BitBtn3Click();
    QVERIFY(confirmed);
    QVERIFY(answered);
    // 2147483647 + 1 wraps round to the smallest 32-bit value instead of raising an error.
    QCOMPARE(cell(form, ObjectTable::R, 1), QStringLiteral("-2147483648"));
}

void TestWindow::realFileDialogs()
{
    QTemporaryDir dir;
    // Without an extension, to show that none is added.
    const QString path = dir.filePath(QStringLiteral("palya"));
    TForm1 form;
    setRow(form, 1, { "szikla 1", "1", "2", "3" });
    bool checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QFileDialog *>(modal);
        QVERIFY(box);
        QCOMPARE(box->nameFilters(), QStringList{ QStringLiteral("térképfájl (*.bin)") });
        QCOMPARE(box->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(box->defaultSuffix(), QString());
        // An existing file is replaced without a question from the dialog.
        QVERIFY(box->testOption(QFileDialog::DontConfirmOverwrite));
        // The object name that Qt's own file dialog gives its name field; a native dialog would
        // have no such child.
        auto *name = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("map.bin"));
        name->setText(path);
        checked = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    form.BitBtn2Click();
    QVERIFY(checked);
    // Saved under exactly the typed name, and offered next time.
    QCOMPARE(QFileInfo(path).size(), qint64(8));
    QCOMPARE(form.SaveDialog1.fileName, path);

    // Reset, or the success of the save dialog would hide an open dialog that never appeared.
    checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QFileDialog *>(modal);
        QVERIFY(box);
        QCOMPARE(box->acceptMode(), QFileDialog::AcceptOpen);
        // Names of files that do not exist can be accepted as well; the load then reports the
        // missing file, as in dialogsRememberPaths.
        QCOMPARE(box->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(box->nameFilters(), QStringList{ QStringLiteral("térképfájl (*.bin)") });
        checked = true;
        box->reject();
    });
    form.BitBtn1Click();
    QVERIFY(checked);
    // Neither the cancelled dialog nor the earlier save has changed the name to open.
    QCOMPARE(form.OpenDialog1.fileName, QStringLiteral("map.bin"));
    QCOMPARE(cell(form, ObjectTable::Name, 1), QStringLiteral("szikla 1"));
}

// Supplies main with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
