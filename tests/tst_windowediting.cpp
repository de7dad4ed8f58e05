#include "mapview/mapview.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QTest>

#include <QLineEdit>
#include <QTableWidget>

// Typing into the object table through its cell editors.
class TestWindowEditing : public WindowTestCase
{
    Q_OBJECT
private slots:
    void typingIsInTheCellAtOnce();
    void enterOpensEditor();
};

void TestWindowEditing::typingIsInTheCellAtOnce()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QTest::keyClick(form().StringGrid1, 's');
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

void TestWindowEditing::enterOpensEditor()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "5", "6", "7" });
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QTest::keyClick(form().StringGrid1, Qt::Key_Return);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("szikla 1"));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, '2');
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), form().StringGrid1);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 12"));

    // Backspace opens the editor too, taking the keystroke with it.
    QTest::keyClick(form().StringGrid1, Qt::Key_Backspace);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
}

QTEST_MAIN(TestWindowEditing)
#include "tst_windowediting.moc"
