/*
 * Checks where a table's list of objects ends and which names count as rocks or cubes. Entries
 * start at row 1, under the header, and the first empty name ends the list, whatever stands below
 * it. endRow() and countEntries() have to agree on that row.
 */
#include "mapview/placing.h"
#include "table/objecttable.h"

#include <QTest>

using Rows = QVector<QStringList>;

class TestTable : public QObject
{
    Q_OBJECT
private slots:
    void endRow_data();
    void endRow();
    void kinds_data();
    void kinds();
    void fullTableEndsPastLastRow();
};

void TestTable::endRow_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("rocks");

    // The numbers do not matter here: the name alone decides whether a row ends the list and
    // whether it is counted as a rock.
    const QStringList rock = { "szikla 1", "1", "1", "1" };
    QTest::newRow("fresh table") << Rows{} << 1 << 0;
    QTest::newRow("three rows") << Rows{ rock, rock, rock } << 4 << 3;
    // A cleared name in row 2 hides rows 3 to 5 from every walk.
    QTest::newRow("gap in row 2") << Rows{ rock, { "", "1", "1", "1" }, rock, rock, rock } << 2 << 1;
    // A blank is text: only an empty name ends the list.
    QTest::newRow("blank name") << Rows{ rock, { " ", "", "", "" }, rock } << 4 << 2;
}

void TestTable::endRow()
{
    QFETCH(Rows, rows);
    QFETCH(int, end);
    QFETCH(int, rocks);
    MemoryTable table;
    table.writeHeader();
    table.setRows(rows);
    QCOMPARE(table.endRow(), end);
    const EntryCount count = countEntries(table);
    QCOMPARE(count.endRow, end);
    // The next rock's number is one more than the rocks before the end row: 4 after three rocks, 1
    // in a fresh table.
    QCOMPARE(count.nextRock, rocks + 1);
}

// A kind is decided by how the name begins, with case and blanks counting: "sziklafal" is a rock
// because it starts with "szikla", while "szikl" and " szikla 1" are not.
void TestTable::kinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rock");
    QTest::addColumn<bool>("cube");
    QTest::newRow("rock") << "szikla 1" << true << false;
    QTest::newRow("capital S") << "Szikla 1" << false << false;
    QTest::newRow("sziklafal") << "sziklafal" << true << false;
    QTest::newRow("word alone") << "szikla" << true << false;
    QTest::newRow("too short") << "szikl" << false << false;
    QTest::newRow("cube") << "e-kocka 12" << false << true;
    QTest::newRow("cube word alone") << "e-kocka" << false << true;
    QTest::newRow("cube too short") << "e-kock" << false << false;
    QTest::newRow("cube capital") << "E-kocka 1" << false << false;
    QTest::newRow("leading blank") << " szikla 1" << false << false;
    QTest::newRow("other") << "kráter" << false << false;
}

void TestTable::kinds()
{
    QFETCH(QString, name);
    QFETCH(bool, rock);
    QFETCH(bool, cube);
    QCOMPARE(isRock(name), rock);
    QCOMPARE(isCube(name), cube);
}

void TestTable::fullTableEndsPastLastRow()
{
    MemoryTable table;
    for (int row = 1; row <= ObjectTable::EntryRows; ++row)
        table.setCell(ObjectTable::Name, row, QStringLiteral("x"));
    // With no empty name to stop at, the end row is RowCount, one past the last row that can hold
    // an entry.
    QCOMPARE(table.endRow(), ObjectTable::RowCount);
    // There is no row past the last: nothing can be stored there.
    table.setCell(ObjectTable::Name, ObjectTable::RowCount, QStringLiteral("hidden"));
    QCOMPARE(table.cell(ObjectTable::Name, ObjectTable::RowCount), QString());
}

QTEST_APPLESS_MAIN(TestTable)
#include "tst_table.moc"
