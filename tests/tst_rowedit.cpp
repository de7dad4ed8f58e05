/*
 * Checks the row functions of table/rowedit.h against in-memory tables. Qt Test calls the slot
 * ending in _data first, then runs its partner once for each row of data, and QFETCH picks the
 * values up by column name. Both tests fill a fresh MemoryTable, so no case sees another's cells.
 * Row numbers passed in and expected back count from 1, while the Rows lists they are compared
 * with count from 0.
 */
#include "support/maps.h"
#include "table/rowedit.h"

#include <QTest>

using Rows = QVector<QStringList>;

namespace {

// The number goes into the second cell as well as the name, so a row renumbered after a deletion
// still shows which row it was.
QStringList rock(int n)
{
    return { QStringLiteral("szikla %1").arg(n), QString::number(n), "1", "30" };
}

QStringList cube(int n)
{
    return { QStringLiteral("e-kocka %1").arg(n), QString::number(n), "2", "4" };
}

} // namespace

// Whole rows: deleting one, and the rows the map file leaves out.
class TestRowEdit : public QObject
{
    Q_OBJECT
private slots:
    void deleteRow_data();
    void deleteRow();
    void hiddenRows_data();
    void hiddenRows();
};

void TestRowEdit::deleteRow_data()
{
    QTest::addColumn<Rows>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<Rows>("after");

    // Takes the cells by value and changes the name alone: an expected row built with it also
    // demands that the other cells moved up untouched.
    auto renamed = [](QStringList cells, const char *name) {
        cells[0] = QString::fromUtf8(name);
        return cells;
    };
    QTest::newRow("the middle rock") << Rows{ rock(1), rock(2), rock(3) } << 2
                                     << Rows{ rock(1), renamed(rock(3), "szikla 2") };
    QTest::newRow("the last row of the list") << Rows{ rock(1), rock(2) } << 2 << Rows{ rock(1) };
    // Only the later rows of the deleted one's kind move down a number.
    QTest::newRow("other kinds keep their numbers")
            << Rows{ rock(1), cube(1), rock(2), cube(2), rock(3) } << 1
            << Rows{ cube(1), renamed(rock(2), "szikla 1"), cube(2), renamed(rock(3), "szikla 2") };
    // The number 3 is higher than the deleted 1 but stands above it, so position counts as well as
    // number.
    QTest::newRow("earlier rows keep theirs") << Rows{ cube(3), cube(1), cube(2) } << 2
                                              << Rows{ cube(3), renamed(cube(2), "e-kocka 1") };
    // A second rock of the same number is not the next one: it keeps its number.
    QTest::newRow("the same number below stays") << Rows{ rock(1), rock(2), rock(2), rock(3) } << 2
                                                 << Rows{ rock(1), rock(2), renamed(rock(3), "szikla 2") };
    // Each higher number drops by exactly one and gaps stay: 7 becomes 6, not 5.
    QTest::newRow("lower numbers below stay") << Rows{ rock(5), rock(2), rock(7) } << 1
                                              << Rows{ rock(2), renamed(rock(7), "szikla 6") };
    // A name not as placing writes it renumbers nothing.
    QTest::newRow("a name of no number") << Rows{ { "sziklafal", "1", "1", "1" }, rock(2) } << 1 << Rows{ rock(2) };
    QTest::newRow("a leading zero") << Rows{ { "szikla 01", "1", "1", "1" }, rock(2) } << 1 << Rows{ rock(2) };
    QTest::newRow("names that only start like one") << Rows{ rock(1), { "szikla 2b", "1", "1", "1" } } << 1
                                                     << Rows{ { "szikla 2b", "1", "1", "1" } };
    // An empty row in the way: the rows below join the list again.
    QTest::newRow("an empty name") << Rows{ rock(1), { "", "7", "7", "7" }, rock(2) } << 2 << Rows{ rock(1), rock(2) };
    QTest::newRow("a wholly empty row") << Rows{ rock(1), {}, rock(2) } << 2 << Rows{ rock(1), rock(2) };
    Rows full;
    // Odd rows are rocks and even rows cubes, each kind numbered from 1: rock 1, cube 1, rock 2,
    // cube 2.
    for (int n = 1; n <= ObjectTable::EntryRows; ++n)
        full.append(n % 2 ? rock(n / 2 + 1) : cube(n / 2));
    Rows fullAfter = full.mid(1);
    // With the first rock gone, the rocks sit at odd indexes: index 1 held rock 2 and becomes
    // "szikla 1", index 3 becomes "szikla 2".
    for (int i = 0; i < fullAfter.size(); ++i)
        if (i % 2)
            fullAfter[i][0] = QStringLiteral("szikla %1").arg(i / 2 + 1);
    QTest::newRow("the first of a full table") << full << 1 << fullAfter;
    // The highest row number there is, with nothing below to move up.
    QTest::newRow("the last of a full table") << full << ObjectTable::EntryRows << full.mid(0, ObjectTable::EntryRows - 1);
}

void TestRowEdit::deleteRow()
{
    QFETCH(Rows, before);
    QFETCH(int, row);
    QFETCH(Rows, after);
    MemoryTable table;
    table.setRows(before);
    ::deleteRow(table, row);
    QCOMPARE(rowsOf(table), after);
}

void TestRowEdit::hiddenRows_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<int>("hidden");
    QTest::newRow("fresh") << Rows{} << 1 << 0;
    QTest::newRow("a list") << Rows{ rock(1), rock(2) } << 3 << 0;
    QTest::newRow("row 2 of 3 emptied") << Rows{ rock(1), { "", "2", "1", "30" }, rock(3) } << 2 << 1;
    // The empty-named row itself is not counted, nor empty rows below.
    QTest::newRow("a gap further down") << Rows{ rock(1), {}, {}, { "", "", "5", "" }, rock(2) } << 2 << 2;
    Rows last(ObjectTable::EntryRows);
    last.last() = { "", "", "", "9" };
    QTest::newRow("the last row") << last << 1 << 1;
}

void TestRowEdit::hiddenRows()
{
    QFETCH(Rows, rows);
    QFETCH(int, endRow);
    QFETCH(int, hidden);
    MemoryTable table;
    table.setRows(rows);
    // The leading :: is needed, since the test slot of the same name hides the function under
    // test.
    const HiddenRows found = ::hiddenRows(table);
    QCOMPARE(found.endRow, endRow);
    QCOMPARE(found.count, hidden);
}

QTEST_APPLESS_MAIN(TestRowEdit)
#include "tst_rowedit.moc"
