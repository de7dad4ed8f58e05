/*
 * Drives the object table by key and mouse events to check its cell editors: how they open, what a
 * keystroke stores, where the keyboard focus goes and what a screen reader is told. Typed text
 * reaches the table at once, so tests read a cell while its editor is still open. Opening an
 * editor moves the focus to it, so later keys go to QApplication::focusWidget(), which needs an
 * active window. FormProbe counts rows from 1 and the grid from 0: setCurrentCell(0,
 * ObjectTable::X) selects the cell that p.cell(ObjectTable::X, 1) reads.
 */
#include "mapview/mapstyle.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTest>

#include <QLineEdit>
#include <QTestEventList>

namespace {

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;

// An accessible object as a screen reader meets it: role, name, value,
// description, the states a reader announces, and its children, depth first.
void describe(QAccessibleInterface *object, int depth, int maxChildren, QStringList &lines)
{
    const QAccessible::State state = object->state();
    QStringList states;
    // The order here is the order of the words in the fixture file, so moving an entry can change
    // the lines compared in gridIsHeardAsBefore().
    const std::pair<bool, const char *> flags[] = {
        { state.focusable, "focusable" }, { state.focused, "focused" },   { state.selectable, "selectable" },
        { state.selected, "selected" },   { state.editable, "editable" }, { state.readOnly, "readonly" },
        { state.checkable, "checkable" }, { state.invisible, "invisible" }, { state.disabled, "disabled" },
        { state.multiSelectable, "multiselectable" }, { state.extSelectable, "extselectable" },
        { state.active, "active" },
    };
    for (const auto &[on, name] : flags)
        if (on)
            states << QLatin1String(name);
    // The four texts go in with a single arg() call, so a % and digit inside a name is not taken
    // for the place of the value or description after it.
    lines << QStringLiteral("%1%2 name=\"%3\" value=\"%4\" description=\"%5\" [%6] children=%7")
                     .arg(QString(depth * 2, QLatin1Char(' ')))
                     .arg(int(object->role()))
                     .arg(object->text(QAccessible::Name), object->text(QAccessible::Value),
                          object->text(QAccessible::Description), states.join(QLatin1Char(' ')))
                     .arg(object->childCount());
    if (QAccessibleTableInterface *table = object->tableInterface())
        lines << QStringLiteral("%1table %2 x %3").arg(QString(depth * 2, QLatin1Char(' '))).arg(table->rowCount())
                         .arg(table->columnCount());
    // Only the listing is cut at maxChildren; the line above still gives the full count. With 0
    // the object is described alone.
    for (int i = 0; i < std::min(object->childCount(), maxChildren); ++i)
        if (QAccessibleInterface *child = object->child(i))
            describe(child, depth + 1, maxChildren, lines);
}


} // namespace

// Typing into the object table through its cell editors.
class TestWindowEditing : public WindowTestCase
{
    Q_OBJECT
private slots:
    void typingIsInTheCellAtOnce();
    void enterOpensEditor();
    void editingWarnsOfNothing();
    // Qt Test runs a slot with this suffix first and does not count it as a test; the slot of the
    // same name without it then runs once for each row.
    void keys_data();
    void keys();
    void gridIsHeardAsBefore();
};

// The first key opens the editor and the rest go to it, yet they form one text: s + zikla 9. The
// right press then takes row 2 for its e-cube, so row 1 counted as filled while still being
// edited. The same editor has to go on working after that.
void TestWindowEditing::typingIsInTheCellAtOnce()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QTest::keyClick(p.StringGrid1(), 's');
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    QTest::keyClicks(editor, QStringLiteral("zikla 9"));
    // Still editing, the cell already holds what was typed.
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 9"));
    // A command started now sees it: the new e-cube goes below it.
    p.press(Qt::RightButton);
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("e-kocka 1"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla "));
}

// Leaves cells by clicking another cell, pressing a button and closing the window, so that a
// commit sent to the wrong view would raise the warning that fails the test.
void TestWindowEditing::editingWarnsOfNothing()
{
    // Qt warns when an editor is committed to a view it does not belong to.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("commitData|does not belong")));
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    ObjectGrid *grid = p.StringGrid1();
    const auto click = [&](int row, int column) {
        // The view gets its mouse events through the viewport, and visualRect() is in viewport
        // coordinates too.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    };
    click(0, 0);
    QTest::keyClick(grid, 's');
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zikla 1"));
    click(2, 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QTest::keyClick(grid, '3');
    dialogs().saveAnswers << Prompts::Answer::No;
    QVERIFY(form().close());
    QCoreApplication::processEvents();
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
}

void TestWindowEditing::enterOpensEditor()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "5", "6", "7" });
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QTest::keyClick(p.StringGrid1(), Qt::Key_Return);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("szikla 1"));
    // End drops any selection, so the 2 is appended instead of replacing the text.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, '2');
    QTest::keyClick(editor, Qt::Key_Return);
    // The focus may come back only after the event loop has run, hence the retrying check.
    QTRY_COMPARE(QApplication::focusWidget(), p.StringGrid1());
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 12"));

    // Backspace opens the editor too, taking the keystroke with it.
    QTest::keyClick(p.StringGrid1(), Qt::Key_Backspace);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // The keystroke acts on the whole text: szikla 12 becomes empty, not szikla 1. That it hits
    // row 1 also shows that Return did not move to the next row.
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
}

// Each row gives the text the X cell starts with, the keys to send, the text expected in the cell
// and the place expected to have the focus: the grid, an open editor or a named widget.
void TestWindowEditing::keys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focus");

    const Qt::Key enter = Qt::Key_Return, home = Qt::Key_Home, end = Qt::Key_End, right = Qt::Key_Right;
    const Qt::Key del = Qt::Key_Delete, back = Qt::Key_Backspace, tab = Qt::Key_Tab;
    // Home and Right put the cursor after the 1; Delete takes the 2, and typing 5 gives 1534.
    QTest::newRow("delete in the middle") << "1234"
            << keyList({ { enter, none }, { home, none }, { right, none }, { del, none }, { Qt::Key_5, none }, { enter, none } })
            << "1534" << "grid";
    // Typed after the first 5 of 500: 5 gives 5500, Backspace 500 again, and 7 gives 5700.
    QTest::newRow("backspace in the middle") << "500"
            << keyList({ { enter, none }, { home, none }, { right, none }, { Qt::Key_5, none }, { back, none }, { Qt::Key_7, none } })
            << "5700" << "editor";
    QTest::newRow("the keypad's Enter") << "12"
            << keyList({ { Qt::Key_Enter, Qt::KeypadModifier }, { end, none }, { Qt::Key_3, none },
                         { Qt::Key_Enter, Qt::KeypadModifier } })
            << "123" << "grid";
    QTest::newRow("typing at the start") << "12" << keyList({ { enter, none }, { home, none }, { Qt::Key_9, none } })
                                         << "912" << "editor";
    QTest::newRow("typing at the end") << "12" << keyList({ { enter, none }, { end, none }, { Qt::Key_3, none } })
                                       << "123" << "editor";
    // Shift+Right twice selects 12, which the 7 replaces: 734.
    QTest::newRow("over a selection") << "1234"
            << keyList({ { enter, none }, { home, none }, { right, shift }, { right, shift }, { Qt::Key_7, none } })
            << "734" << "editor";
    QTest::newRow("delete over a selection") << "1234"
            << keyList({ { enter, none }, { end, none }, { Qt::Key_Left, shift }, { Qt::Key_Left, shift }, { del, none } })
            << "12" << "editor";
    QTest::newRow("delete at the end") << "12" << keyList({ { enter, none }, { end, none }, { del, none } }) << "12"
                                       << "editor";
    QTest::newRow("backspace at the start") << "12" << keyList({ { enter, none }, { home, none }, { back, none } }) << "12"
                                            << "editor";
    // Home between typing and undo only moves the cursor, so Ctrl+Z still takes back the 3.
    QTest::newRow("the editor's undo") << "12"
            << keyList({ { enter, none }, { end, none }, { Qt::Key_3, none }, { home, none }, { Qt::Key_Z, Qt::ControlModifier } })
            << "12" << "editor";
    QTest::newRow("typing opens the editor") << "" << keyList({ { Qt::Key_4, none }, { Qt::Key_2, none } }) << "42"
                                             << "editor";
    // Tab leaves the grid with what was typed stored; the next key goes to the
    // button, or, the other way round, to the map, which takes no digit.
    QTest::newRow("Tab in the editor") << "12"
            << keyList({ { enter, none }, { end, none }, { Qt::Key_3, none }, { tab, none }, { Qt::Key_9, none } })
            << "123" << "BitBtn1";
    QTest::newRow("Shift+Tab in the editor") << "12"
            << keyList({ { enter, none }, { end, none }, { Qt::Key_3, none }, { Qt::Key_Backtab, shift }, { Qt::Key_9, none } })
            << "123" << "Image1";
    QTest::newRow("Tab after typing") << "" << keyList({ { Qt::Key_4, none }, { tab, none }, { Qt::Key_9, none } }) << "4"
                                      << "BitBtn1";
    // Tab leaves the grid as a whole instead of going to the next cell.
    QTest::newRow("Tab with no editor") << "12" << keyList({ { tab, none }, { Qt::Key_9, none } }) << "12" << "BitBtn1";
    QTest::newRow("Shift+Tab with no editor") << "12" << keyList({ { Qt::Key_Backtab, shift }, { Qt::Key_9, none } })
                                              << "12" << "Image1";
}

void TestWindowEditing::keys()
{
    QFETCH(QString, before);
    QFETCH(QTestEventList, events);
    QFETCH(QString, after);
    QFETCH(QString, focus);

    FormProbe p = probe();
    // The text "next" sits in the cell to the right, so a key that moved on and typed there would
    // change it.
    p.setRow(1, { "szikla 1", before, "next", "7" });
    QVERIFY(showActive());
    p.StringGrid1()->setCurrentCell(0, ObjectTable::X);
    // Each key goes where the keyboard focus is at that moment, as a user's would.
    for (QTestEvent *event : events)
        event->simulate(QApplication::focusWidget());

    QCOMPARE(p.cell(ObjectTable::X, 1), after);
    QCOMPARE(p.cell(ObjectTable::Y, 1), QStringLiteral("next"));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QWidget *focused = QApplication::focusWidget();
    // value() gives null for a name not listed here, so a new place in keys_data() needs an entry.
    const QHash<QString, QWidget *> widgets = { { "grid", p.StringGrid1() },
                                                { "BitBtn1", p.BitBtn1() },
                                                { "Image1", p.Image1() } };
    if (focus == QLatin1String("editor")) {
        auto *editor = qobject_cast<QLineEdit *>(focused);
        QVERIFY(editor && p.StringGrid1()->isAncestorOf(editor));
        QCOMPARE(editor->text(), after);
    } else {
        QTRY_COMPARE(QApplication::focusWidget(), widgets.value(focus));
        // No cell editor is left open.
        QVERIFY(!p.StringGrid1()->findChild<QLineEdit *>() || !p.StringGrid1()->findChild<QLineEdit *>()->isVisible());
    }
}

// What a screen reader finds in the table: its header, its cells with
// their texts, and the open cell editor, as the editor has always shown them.
void TestWindowEditing::gridIsHeardAsBefore()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "10", "20", "30" });
    p.setRow(2, { "e-kocka 1", "$1A", " ", "4" });
    QVERIFY(showActive());
    p.StringGrid1()->setCurrentCell(1, ObjectTable::Y);
    // Return opens the editor on the cell holding a blank, so the description covers a grid in the
    // middle of editing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
    QStringList lines;
    describe(QAccessible::queryAccessibleInterface(p.StringGrid1()), 0, 24, lines);
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    describe(editor, 0, 0, lines);
    describe(editor->parent(), 1, 0, lines);
    // TERKEP_FIXTURES has to be a string literal set by the build, as it is joined to the next one
    // at compile time.
    QFile expected(QStringLiteral(TERKEP_FIXTURES "/grid-accessible.txt"));
    // With this variable set the test rewrites the expected file and compares nothing, so it
    // passes whatever the grid says.
    if (qEnvironmentVariableIsSet("TERKEP_WRITE_FIXTURES")) {
        QVERIFY(expected.open(QIODevice::WriteOnly));
        expected.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        return;
    }
    QVERIFY(expected.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after the final newline; describe() makes no empty line
    // that could be lost.
    QCOMPARE(lines, QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

QTEST_MAIN(TestWindowEditing)
#include "tst_windowediting.moc"
