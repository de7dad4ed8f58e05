/*
 * Covers counting a table's entries and placing a new object with a mouse button. The rows above
 * the first empty name decide both the row a new object gets and its number, and the counts of
 * each kind decide whether there is room. A left press places a rock and asks for its R through a
 * callback, a right press places an e-cube without asking. Refusals arrive as a Failure, and the
 * tests check that the table is then left as it was.
 */
#include "table/placing.h"
#include "table/failure.h"

#include <QTest>

using Rows = QVector<QStringList>;
// Test data travels in QVariants, so the enum is declared as a metatype before a column or a fetch
// uses it.
Q_DECLARE_METATYPE(Placement)

class TestPlacing : public QObject
{
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void place_data();
    void place();
    void nameShownWhileAsking();
    void twoPressesTwoObjects();
    void refusals_data();
    void refusals();
};

void TestPlacing::counts_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("rocks");
    QTest::addColumn<int>("cubes");

    const QStringList rock = { "szikla 1", "1", "1", "1" };
    QTest::newRow("fresh table") << Rows{} << 1 << 0 << 0;
    QTest::newRow("three rows") << Rows{ rock, rock, rock } << 4 << 3 << 0;
    // The third row is of neither kind: it takes a row, so the end is 4, but adds to neither
    // count, and the next numbers are 2 and 2.
    QTest::newRow("both kinds and neither") << Rows{ rock, { "e-kocka 1", "1", "1", "4" }, { "kráter", "1", "1", "1" } } << 4 << 1 << 1;
    // A cleared name in row 2 hides rows 3 to 5 from every walk.
    QTest::newRow("gap in row 2") << Rows{ rock, { "", "1", "1", "1" }, rock, rock, rock } << 2 << 1 << 0;
    // A blank is text: only an empty name ends the list.
    QTest::newRow("blank name") << Rows{ rock, { " ", "", "", "" }, rock } << 4 << 2 << 0;
}

void TestPlacing::counts()
{
    QFETCH(Rows, rows);
    QFETCH(int, end);
    QFETCH(int, rocks);
    QFETCH(int, cubes);
    MemoryTable table;
    table.writeHeader();
    table.setRows(rows);
    const EntryCount count = countEntries(table);
    QCOMPARE(count.endRow, end);
    // The data gives how many of a kind there are, the code the number the next one gets: three
    // rocks make nextRock 4, an empty table makes both numbers 1.
    QCOMPARE(count.nextRock, rocks + 1);
    QCOMPARE(count.nextCube, cubes + 1);
}

void TestPlacing::place_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Placement>("outcome");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells"); // name, X, Y, R of that row afterwards

    const auto left = Qt::LeftButton;
    const auto right = Qt::RightButton;
    QTest::newRow("rock on a fresh table") << Rows{} << left << "25" << Placement::Placed << 1
                                           << QStringList{ "szikla 1", "250", "500", "25" };
    // The new object goes to row 3, after both rocks, but is number 1 of its own kind. Its R is 4
    // without a question.
    QTest::newRow("e-cube after two rocks") << Rows{ { "szikla 1", "1", "1", "1" }, { "szikla 2", "1", "1", "1" } }
                                            << right << "" << Placement::Placed << 3
                                            << QStringList{ "e-kocka 1", "250", "500", "4" };
    // Numbers come from counting, so renamed rows make them repeat.
    QTest::newRow("numbered by count") << Rows{ { "szikla 5", "1", "1", "1" }, { "kráter", "1", "1", "1" }, { "e-kocka 9", "1", "1", "1" } }
                                       << left << "10" << Placement::Placed << 4
                                       << QStringList{ "szikla 2", "250", "500", "10" };
    // One row of each kind: the e-cube called 9 counts as one, so the next is number 2, and the
    // rock does not add to it.
    QTest::newRow("e-cubes counted apart") << Rows{ { "szikla 5", "1", "1", "1" }, { "e-kocka 9", "1", "1", "1" } }
                                           << right << "" << Placement::Placed << 3
                                           << QStringList{ "e-kocka 2", "250", "500", "4" };
    // Only an empty answer cancels; a blank is an answer, stored as typed.
    QTest::newRow("a blank answer") << Rows{} << left << " " << Placement::Placed << 1
                                    << QStringList{ "szikla 1", "250", "500", " " };
    // The answer goes into R as text, with its leading blank and its unit; placing does not ask
    // for a number.
    QTest::newRow("answer stored unchecked") << Rows{} << left << " 12 cm" << Placement::Placed << 1
                                             << QStringList{ "szikla 1", "250", "500", " 12 cm" };
    // A cancelled or empty answer empties name and R and leaves X and Y as they were.
    QTest::newRow("empty answer") << Rows{ { "szikla 1", "1", "1", "1" }, { "", "7", "8", "old" } }
                                  << left << "" << Placement::Cancelled << 2 << QStringList{ "", "7", "8", "" };
    // A button that places nothing leaves even the old R in the end row, unlike a cancelled
    // question, which empties it.
    QTest::newRow("middle button") << Rows{ { "szikla 1", "1", "1", "1" }, { "", "7", "8", "old" } }
                                   << Qt::MiddleButton << "" << Placement::Ignored << 2
                                   << QStringList{ "", "7", "8", "old" };
    // Row 2 has no name and so is the end row. The rock in row 3 lies beyond it and is not
    // counted, so the new one becomes number 2 as well and the name appears twice.
    QTest::newRow("end row before later text") << Rows{ { "szikla 1", "1", "1", "1" }, { "", "", "", "" }, { "szikla 2", "1", "1", "1" } }
                                               << left << "3" << Placement::Placed << 2
                                               << QStringList{ "szikla 2", "250", "500", "3" };
}

void TestPlacing::place()
{
    QFETCH(Rows, rows);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, answer);
    QFETCH(Placement, outcome);
    QFETCH(int, row);
    QFETCH(QStringList, cells);

    MemoryTable table;
    table.setRows(rows);
    int asked = 0;
    QCOMPARE(placeObject(table, button, 250, 500, [&] { ++asked; return answer; }), outcome);
    // The question belongs to the left button alone and is put exactly once, also when its answer
    // cancels the placement.
    QCOMPARE(asked, button == Qt::LeftButton ? 1 : 0);
    QStringList actual;
    for (int column = 0; column < ObjectTable::ColumnCount; ++column)
        actual << table.cell(column, row);
    QCOMPARE(actual, cells);
}

// The name is written into the end row before the question is put, so that it can be seen while
// the user answers. The callback therefore finds "szikla 3" in row 3, and its empty answer takes
// the name away again.
void TestPlacing::nameShownWhileAsking()
{
    MemoryTable table;
    table.setRows({ { "szikla 1", "1", "1", "1" }, { "szikla 2", "1", "1", "1" } });
    QString shown;
    placeObject(table, Qt::LeftButton, 1, 1, [&] {
        shown = table.cell(ObjectTable::Name, 3);
        return QString();
    });
    QCOMPARE(shown, QStringLiteral("szikla 3"));
    QCOMPARE(table.cell(ObjectTable::Name, 3), QString());
}

void TestPlacing::twoPressesTwoObjects()
{
    MemoryTable table;
    // A right press does not ask, so this text must not turn up anywhere.
    const auto never = [] { return QStringLiteral("unused"); };
    QCOMPARE(placeObject(table, Qt::RightButton, 30, 40, never), Placement::Placed);
    // The first press has filled row 1, so the same press again counts one e-cube and goes to row
    // 2. Equal coordinates are no reason to refuse.
    QCOMPARE(placeObject(table, Qt::RightButton, 30, 40, never), Placement::Placed);
    QCOMPARE(table.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 1"));
    QCOMPARE(table.cell(ObjectTable::Name, 2), QStringLiteral("e-kocka 2"));
    QCOMPARE(table.cell(ObjectTable::X, 2), QStringLiteral("30"));
    QCOMPARE(table.cell(ObjectTable::Y, 2), QStringLiteral("40"));
}

// Two limits are tried from both sides: 198 rows in all, and 99 objects of each kind. The reason
// is a part of the expected message, or empty where the object is placed.
void TestPlacing::refusals_data()
{
    QTest::addColumn<int>("rocks");
    QTest::addColumn<int>("cubes");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("reason");

    // Both limits are reached here, 99 + 99 = 198 rows and 99 rocks, and the full table is the one
    // reported.
    QTest::newRow("full table, left") << 99 << 99 << Qt::LeftButton << true << "full";
    // With 48 e-cubes there would be a number left, but 150 + 48 fills all 198 rows.
    QTest::newRow("full table, right") << 150 << 48 << Qt::RightButton << true << "full";
    QTest::newRow("rock 100") << 99 << 0 << Qt::LeftButton << true
                              << "The table already holds 99 rocks; the map file has room for rocks 1 to 99 only";
    // A table may hold more than 99 of a kind; the message then gives the real count, not the
    // limit.
    QTest::newRow("150 rocks loaded") << 150 << 0 << Qt::LeftButton << true << "already holds 150 rocks;";
    // The limit is kept for each kind by itself: 99 rocks do not stop the first e-cube.
    QTest::newRow("e-cube after 99 rocks") << 99 << 0 << Qt::RightButton << false << "";
    QTest::newRow("e-cube 100") << 5 << 99 << Qt::RightButton << true
                                << "The table already holds 99 e-cubes; the map file has room for e-cubes 1 to 99 only";
    QTest::newRow("120 e-cubes loaded") << 5 << 120 << Qt::RightButton << true << "already holds 120 e-cubes;";
    QTest::newRow("rock 99") << 98 << 3 << Qt::LeftButton << false << "";
    // The last object that fits: 98 + 99 = 197 rows are in use, so this is rock 99 in row 198.
    QTest::newRow("the 198th object") << 98 << 99 << Qt::LeftButton << false << "";
}

void TestPlacing::refusals()
{
    QFETCH(int, rocks);
    QFETCH(int, cubes);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, refused);
    QFETCH(QString, reason);

    MemoryTable table;
    // Runs on through both loops and ends one past the last name, which is the row a new object
    // would get: 5 rocks and 99 e-cubes leave it at 105.
    int row = 1;
    // Names alone are enough, since counting does not look at the other cells.
    for (int i = 0; i < rocks; ++i, ++row)
        table.setCell(ObjectTable::Name, row, QStringLiteral("szikla %1").arg(i + 1));
    for (int i = 0; i < cubes; ++i, ++row)
        table.setCell(ObjectTable::Name, row, QStringLiteral("e-kocka %1").arg(i + 1));

    bool asked = false;
    QString message;
    Placement result = Placement::Ignored;
    try {
        result = placeObject(table, button, 1, 2, [&] { asked = true; return QStringLiteral("9"); });
    } catch (const Failure &failure) {
        message = failure.message();
    }
    if (refused) {
        QVERIFY2(message.contains(reason), qPrintable(message));
        // A refusal comes before the question and before the first write: the user is not asked in
        // vain, the end row has not moved and its X is still empty.
        QVERIFY(!asked);
        QCOMPARE(table.endRow(), row);
        QCOMPARE(table.cell(ObjectTable::X, row), QString());
    } else {
        // An empty message shows that nothing was thrown; the end row then moves on by exactly
        // one.
        QCOMPARE(message, QString());
        QCOMPARE(result, Placement::Placed);
        QCOMPARE(table.endRow(), row + 1);
    }
}

QTEST_APPLESS_MAIN(TestPlacing)
#include "tst_placing.moc"
