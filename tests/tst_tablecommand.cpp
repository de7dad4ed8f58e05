/*
 * Checks that comparing two states of a table yields just the changed cells, and that a command
 * made from such changes undoes and redoes them on the table, reporting each time through its
 * callback.
 */
#include "table/objecttable.h"
#include "table/tablecommand.h"

#include <QTest>
#include <QUndoStack>

// One step of the table's history: the cells one action changed.
class TestTableCommand : public QObject
{
    Q_OBJECT
private slots:
    void changesBetween();
    void undoAndRedoWriteTheCells();
};

void TestTableCommand::changesBetween()
{
    MemoryTable table;
    // A copy held by value, so the writes below do not reach it.
    const QVector<QString> before = table.cells();
    table.setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
    table.setCell(ObjectTable::R, 198, QStringLiteral("4"));
    const QVector<TableCommand::Change> changes = TableCommand::changesBetween(before, table.cells());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].column, int(ObjectTable::Name));
    QCOMPARE(changes[0].row, 1);
    QCOMPARE(changes[0].after, QStringLiteral("szikla 1"));
    QCOMPARE(changes[1].column, int(ObjectTable::R));
    QCOMPARE(changes[1].row, 198);
    QCOMPARE(changes[1].before, QString());
    QCOMPARE(changes[1].after, QStringLiteral("4"));
    QVERIFY(TableCommand::changesBetween(before, before).isEmpty());
}

void TestTableCommand::undoAndRedoWriteTheCells()
{
    MemoryTable table;
    table.setCell(ObjectTable::X, 2, QStringLiteral("12"));
    int changed = 0;
    QUndoStack stack;
    // The action is done already: pushing writes nothing.
    table.setCell(ObjectTable::X, 2, QStringLiteral("13"));
    // QUndoStack::push() calls redo() at once, and this first call must not report a change. The
    // stack owns the command; table and changed are declared before it and so outlive it.
    stack.push(new TableCommand(QStringLiteral("Gépelés"), table, { { ObjectTable::X, 2, "12", "13" } },
                                [&] { ++changed; }));
    QCOMPARE(changed, 0);
    QCOMPARE(stack.undoText(), QStringLiteral("Gépelés"));
    // Written outside the command, so neither undo nor redo may touch it.
    table.setCell(ObjectTable::Y, 2, QStringLiteral("untouched"));
    stack.undo();
    QCOMPARE(table.cell(ObjectTable::X, 2), QStringLiteral("12"));
    stack.redo();
    QCOMPARE(table.cell(ObjectTable::X, 2), QStringLiteral("13"));
    QCOMPARE(table.cell(ObjectTable::Y, 2), QStringLiteral("untouched"));
    // One report for the undo and one for the redo.
    QCOMPARE(changed, 2);
}

QTEST_GUILESS_MAIN(TestTableCommand)
#include "tst_tablecommand.moc"
