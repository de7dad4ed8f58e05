/*
 * Drives the main window with real mouse and key events to check that table changes can be undone,
 * redone and deleted, and that the map picture follows. Scripted steps such as "rock 250 500 30"
 * go through run(), which turns each into clicks, keys and queued dialog answers. The data-driven
 * test keeps its own two lists of expected states and compares table and picture after each step.
 * The other tests cover single situations: a cancelled box, an editor left open, closing the
 * window, the grid's menu. Keys go to whatever holds the focus, so the window must be shown active
 * first.
 */
#include "mapview/fonts.h"
#include "mapview/mappicture.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// The map as a redraw of these cells draws it, on the window's background.
QImage rendered(const QVector<QString> &cells, const QImage &background, const QColor &text)
{
    // A separate table and picture are built from the cells alone, so nothing left over in the
    // window's own picture can hide in the expected image.
    MemoryTable table;
    table.setCells(cells);
    MapPicture map;
    map.prepareBackground(baseNameFont(), text);
    // With a different background the comparison would mean nothing. The null image returned here
    // equals no drawn map, so the caller's check fails.
    if (map.background() != background)
        return {};
    map.maprajzol(table);
    return map.mapcache();
}

} // namespace

// Every change to the table can be taken back and done again, and a row can
// be deleted, through the keys and the grid's menu.
class TestWindowHistory : public WindowTestCase
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void cancelledPlacementIsNoStep();
    void typingThenPlacingAreTwoSteps();
    void undoingTypingDrawsNothing();
    void undoToTheSavedStateClosesWithoutAQuestion();
    void editorKeepsItsOwnUndo();
    void gridMenu();

private:
    void clickCell(int column, int row);
    void type(int column, int row, const QString &text);
    void key(int key, Qt::KeyboardModifiers modifiers);
    void run(const QString &step);
};

void TestWindowHistory::clickCell(int column, int row)
{
    ObjectGrid *grid = probe().StringGrid1();
    // Rows are counted from 1 here, as in the object table, but from 0 in the grid's model: row 1
    // is model row 0. Columns are the same in both.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestWindowHistory::type(int column, int row, const QString &text)
{
    clickCell(column, row);
    // Each key goes where the focus is, as a user's would: the first opens the editor.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor closes from the event loop.
    QTRY_VERIFY(!probe().StringGrid1()->openEditor());
}

// The focused widget gets the key, not the grid by name, so the same call reaches either the grid
// or an editor open in it.
void TestWindowHistory::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Carries out one scripted step: the first word picks the action, the rest are its arguments.
// Words are cut at single spaces, so an argument cannot contain one. A missing number reads as 0
// and a missing text as a null string.
void TestWindowHistory::run(const QString &step)
{
    FormProbe p = probe();
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &what = words[0];
    const auto number = [&](int i) { return words.value(i).toInt(); };
    if (what == QLatin1String("rock") || what == QLatin1String("cube")) {
        // Steps give Y counted upwards from the bottom of the map, while widget pixels count
        // downwards. With the map 800 high, "rock 250 500 30" clicks pixel (250, 300).
        const QPoint at(number(1), mapstyle::Size - number(2));
        QTest::mouseMove(p.Image1(), at);
        // The diameter box opens during the click, so its answer has to be queued beforehand. A
        // cube asks nothing; an answer queued for it would be left for a later box.
        if (what == QLatin1String("rock"))
            dialogs().inputs << words.value(3);
        QTest::mouseClick(p.Image1(), what == QLatin1String("rock") ? Qt::LeftButton : Qt::RightButton, {}, at);
    } else if (what == QLatin1String("type")) {
        // Column comes first, then row: "type 1 1 300" puts 300 in column 1 of row 1.
        type(number(1), number(2), words.value(3));
    } else if (what == QLatin1String("load")) {
        dialogs().files << QStringLiteral(TERKEP_FIXTURES "/") + words.value(1);
        QTest::mouseClick(p.BitBtn1(), Qt::LeftButton);
    } else if (what == QLatin1String("correct")) {
        // The button is disabled: its handler is what the command is.
        dialogs().confirms << true;
        dialogs().inputs << words.value(1);
        p.correct();
    } else if (what == QLatin1String("delete")) {
        // The click makes the wanted row current and gives the grid the focus, which is where the
        // shortcut then acts.
        clickCell(ObjectTable::Name, number(1));
        key(Qt::Key_Delete, Qt::ControlModifier);
    } else if (what == QLatin1String("undo")) {
        key(Qt::Key_Z, Qt::ControlModifier);
    } else if (what == QLatin1String("redo")) {
        key(Qt::Key_Y, Qt::ControlModifier);
    } else if (what == QLatin1String("redo2")) {
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void TestWindowHistory::steps_data()
{
    QTest::addColumn<QStringList>("steps");
    // Undoes both placements, then brings them back through the two redo shortcuts, Ctrl+Y and
    // Ctrl+Shift+Z.
    QTest::newRow("placements") << QStringList{ "rock 250 500 30", "cube 100 100", "undo", "undo", "redo", "redo2" };
    QTest::newRow("a typed edit") << QStringList{ "rock 250 500 30", "type 1 1 300", "undo", "redo", "undo", "undo" };
    // Two undos leave two states ahead, so the third redo has nothing to do and must change
    // neither table nor picture.
    QTest::newRow("a load over placements") << QStringList{ "rock 10 10 20", "rock 20 20 20", "load known.bin", "undo",
                                                            "undo", "redo", "redo", "redo" };
    QTest::newRow("the correction") << QStringList{ "load known.bin", "correct 5", "undo", "redo", "correct -10", "undo",
                                                    "undo", "redo" };
    // Rows move up after a deletion: once "delete 1" has run, "delete 2" removes what was loaded
    // as row 3. The later "delete 1" follows an undone deletion and so drops it from the redo
    // list.
    QTest::newRow("deletions") << QStringList{ "load known.bin", "delete 1", "delete 2", "undo", "undo", "redo",
                                               "delete 1", "undo", "undo", "undo" };
    // The cube replaces the undone second rock as the next state, so the redo after it finds
    // nothing. The last of the three undos is already at the empty table.
    QTest::newRow("a new step drops what was undone") << QStringList{ "rock 100 100 10", "rock 200 200 10", "undo",
                                                                       "cube 300 300", "redo", "undo", "undo", "undo" };
    QTest::newRow("mixed") << QStringList{ "cube 50 60", "type 0 1 kavics", "rock 400 400 44", "delete 1", "type 3 2 9",
                                           "correct 1", "undo", "undo", "undo", "undo", "redo", "redo", "type 1 1 5",
                                           "redo", "undo" };
}

void TestWindowHistory::steps()
{
    QFETCH(QStringList, steps);
    FormProbe p = probe();
    form().resize(1200, 900);
    QVERIFY(showActive());
    const QColor text = form().palette().color(QPalette::WindowText);

    // What the table should hold: the states behind and ahead of it, each
    // with whether typing made it.
    struct State
    {
        QVector<QString> cells;
        bool typed;
    };
    // The last entry is the state the table should be in now. The first is the table before any
    // step and is never taken out.
    QList<State> behind{ { p.table().cells(), false } };
    // Undone states, the next one to redo first.
    QList<State> ahead;
    for (const QString &step : steps) {
        const QImage before = p.map().mapcache();
        run(step);
        const bool undo = step == QLatin1String("undo");
        const bool redo = step.startsWith(QLatin1String("redo"));
        const bool typing = step.startsWith(QLatin1String("type"));
        // Whether the step changed the table through a command, which redraws;
        // typing, its undo and its redo do not.
        bool redrawn = !undo && !redo && !typing;
        // Whether the picture changes depends on the step crossed, not on the state arrived at.
        // From {empty, rock, typed 300} the first undo leaves a typed state and draws nothing; the
        // second leaves the rock and redraws. With only the first state left, an undo moves
        // nothing and the picture must stay.
        if (undo && behind.size() > 1) {
            redrawn = !behind.last().typed;
            ahead.prepend(behind.takeLast());
        } else if (redo && !ahead.isEmpty()) {
            // A redo crosses the step that made the state it enters, so here that state's flag
            // counts.
            redrawn = !ahead.first().typed;
            behind.append(ahead.takeFirst());
        } else if (!undo && !redo) {
            ahead.clear();
            // A step that left the cells as they were adds no state, so no undo is expected for
            // it.
            if (p.table().cells() != behind.last().cells)
                behind.append({ p.table().cells(), typing });
        }
        // After a new step the expected state was just read from the table, so this comparison
        // tells something only for undo and redo.
        QVERIFY2(p.table().cells() == behind.last().cells, qPrintable(step));
        if (redrawn)
            QVERIFY2(p.map().mapcache() == rendered(behind.last().cells, p.map().background(), text), qPrintable(step));
        else
            QVERIFY2(p.map().mapcache() == before, qPrintable(step));
    }
}

void TestWindowHistory::cancelledPlacementIsNoStep()
{
    FormProbe p = probe();
    p.StringGrid1()->setFocus();
    QVERIFY(showActive());
    run(QStringLiteral("cube 100 100"));
    // Stands for the cancelled box. The step below has no diameter word, so run() queues a second
    // null answer behind this one.
    dialogs().inputs << QString();
    run(QStringLiteral("rock 200 200"));
    // Row 2 is free again, so the cancelled rock left nothing behind. Had it been recorded as a
    // step, the undo below would not reach the cube.
    QCOMPARE(p.table().endRow(), 2);
    run(QStringLiteral("undo"));
    QCOMPARE(p.table().endRow(), 1);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
}

void TestWindowHistory::typingThenPlacingAreTwoSteps()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    // Typed, and the editor still open when the map is clicked.
    clickCell(ObjectTable::Name, 1);
    for (const QChar c : QStringLiteral("e-kocka 7"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // The typed name already counts as row 1 although its editor is open, which is why the cube
    // below lands in row 2.
    QVERIFY(p.StringGrid1()->openEditor());
    QTest::mouseMove(p.Image1(), QPoint(100, 100));
    QTest::mouseClick(p.Image1(), Qt::RightButton, {}, QPoint(100, 100));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("e-kocka 2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!p.StringGrid1()->openEditor());
    // Undo goes back through what was there: the typed name alone, then nothing.
    run(QStringLiteral("undo"));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 7"));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QString());
    run(QStringLiteral("undo"));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
}

void TestWindowHistory::undoingTypingDrawsNothing()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    // type() is called directly because run() would cut "szikla 1" at the space.
    type(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
    type(ObjectTable::X, 1, QStringLiteral("100"));
    type(ObjectTable::Y, 1, QStringLiteral("100"));
    type(ObjectTable::R, 1, QStringLiteral("30"));
    const QImage shown = p.map().mapcache();
    // Without R the row cannot be drawn: a redraw would open a box.
    run(QStringLiteral("undo"));
    QCOMPARE(p.cell(ObjectTable::R, 1), QString());
    run(QStringLiteral("redo"));
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("30"));
    run(QStringLiteral("undo"));
    // Each cell typed is a step of its own: the undo above empties R again, this one Y.
    run(QStringLiteral("undo"));
    QCOMPARE(p.cell(ObjectTable::Y, 1), QString());
    QVERIFY(dialogs().errors.isEmpty());
    QCOMPARE(p.map().mapcache(), shown);
}

void TestWindowHistory::undoToTheSavedStateClosesWithoutAQuestion()
{
    QVERIFY(showActive());
    run(QStringLiteral("load known.bin"));
    run(QStringLiteral("rock 250 500 30"));
    run(QStringLiteral("undo"));
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());
}

void TestWindowHistory::editorKeepsItsOwnUndo()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    run(QStringLiteral("rock 250 500 30"));
    clickCell(ObjectTable::R, 1);
    // Return opens the editor on "30" and End puts the cursor behind it, so the 5 makes "305". The
    // cell shows the text while it is still being typed.
    key(Qt::Key_Return, Qt::NoModifier);
    key(Qt::Key_End, Qt::NoModifier);
    key(Qt::Key_5, Qt::NoModifier);
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("305"));
    // In the open editor the keys undo its typing, and leave the table's steps alone.
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("30"));
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("305"));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("305"));
    key(Qt::Key_Z, Qt::ControlModifier);
    // In the editor this shortcut edits text; the row must survive it.
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    key(Qt::Key_Return, Qt::NoModifier);
    QTRY_VERIFY(!p.StringGrid1()->openEditor());
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("30"));
    // The editor closed on the value it opened with, so it added no step, and a single undo takes
    // the rock away.
    run(QStringLiteral("undo"));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
}

void TestWindowHistory::gridMenu()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    run(QStringLiteral("load known.bin"));
    clickCell(ObjectTable::Name, 1);
    ObjectGrid *grid = p.StringGrid1();
    const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
    QStringList shown;
    // The timer is set before the menu is asked for, since the menu has to be read and clicked
    // while it is open, before sendEvent() returns and the list is compared.
    QTimer::singleShot(50, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                shown << action->text() + QLatin1Char('\t') + action->shortcut().toString() + QLatin1Char('\t')
                                 + (action->isEnabled() ? "on" : "off");
        const QList<QAction *> actions = menu->actions();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions.last()).center());
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    QCOMPARE(shown, (QStringList{ "Visszavonás\tCtrl+Z\ton", "Mégis\tCtrl+Y\toff", "Sor törlése\tCtrl+Del\ton" }));
    // "Sor törlése" took the first row out: szikla 3 goes, e-kocka 12 moves up.
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 12"));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("szikla 1"));
    // The first free row: two of the three loaded objects remain.
    QCOMPARE(p.table().endRow(), 3);
}

QTEST_MAIN(TestWindowHistory)
#include "tst_windowhistory.moc"
