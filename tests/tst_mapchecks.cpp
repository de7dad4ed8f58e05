/*
 * Feeds small tables to checkMap and compares the report it returns: the findings in order, and
 * the counts of rocks and e-cubes. Each finding is flattened to one line of row, name and text, so
 * that a whole report can be compared as a list of strings. Odd but readable values become
 * findings, whereas a cell that is no integer ends the check with a Failure.
 */
#include "table/failure.h"
#include "table/mapchecks.h"

#include <QTest>

using Rows = QVector<QStringList>;

// The warnings a map gets before it is sent out.
class TestMapChecks : public QObject
{
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void badCellFails();
};

void TestMapChecks::findings_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("findings"); // "row name: text"
    QTest::addColumn<int>("rocks");
    QTest::addColumn<int>("cubes");

    const QStringList rock = { "szikla 1", "400", "400", "30" };
    const QStringList cube = { "e-kocka 1", "10", "10", "4" };
    QTest::newRow("empty") << Rows{} << QStringList{} << 0 << 0;
    QTest::newRow("a clean map") << Rows{ rock, cube } << QStringList{} << 1 << 1;
    // The track includes its edges: 0 and 800 are both on it, and 801 in the next case is the
    // first value off it.
    QTest::newRow("on the far edges") << Rows{ { "szikla 1", "800", "800", "30" }, { "szikla 2", "0", "0", "30" } }
                                      << QStringList{} << 2 << 0;
    QTest::newRow("off the track") << Rows{ { "szikla 1", "801", "5", "30" }, { "e-kocka 1", "5", "900", "4" } }
                                   << QStringList{ "1 szikla 1: its centre (801, 5) lies off the 800 x 800 track",
                                                   "2 e-kocka 1: its centre (5, 900) lies off the 800 x 800 track" }
                                   << 1 << 1;
    // Each repeat points to the first record of that name, so record 4 names record 1 and not
    // record 3. Repeats still count as rocks, which gives 3.
    QTest::newRow("the same name twice") << Rows{ rock, cube, rock, rock }
                                         << QStringList{ "3 szikla 1: the same name as record 1",
                                                         "4 szikla 1: the same name as record 1" }
                                         << 3 << 1;
    QTest::newRow("a rock of diameter 0") << Rows{ { "szikla 1", "1", "1", "0" } }
                                          << QStringList{ "1 szikla 1: a rock of diameter 0" } << 1 << 0;
    // A diameter of 0 gets the e-cube's own text here, not the one for a rock of diameter 0.
    QTest::newRow("an e-cube not of 4") << Rows{ { "e-kocka 1", "1", "1", "5" }, { "e-kocka 2", "1", "1", "0" } }
                                        << QStringList{ "1 e-kocka 1: an e-cube of diameter 5, not 4",
                                                        "2 e-kocka 2: an e-cube of diameter 0, not 4" }
                                        << 0 << 2;
    // The lists are compared in order, so this also fixes the order within a row: centre, then
    // name, then diameter.
    QTest::newRow("several in one row") << Rows{ rock, { "szikla 1", "999", "1", "0" } }
                                        << QStringList{ "2 szikla 1: its centre (999, 1) lies off the 800 x 800 track",
                                                        "2 szikla 1: the same name as record 1",
                                                        "2 szikla 1: a rock of diameter 0" }
                                        << 2 << 0;
    // The third row would be reported as a repeat of the first if the check went past the empty
    // name; no finding and a count of 1 show that it stopped.
    QTest::newRow("the list ends at an empty name") << Rows{ rock, { "", "1", "1", "1" }, rock } << QStringList{} << 1 << 0;
}

void TestMapChecks::findings()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, findings);
    QFETCH(int, rocks);
    QFETCH(int, cubes);
    MemoryTable table;
    table.setRows(rows);
    const MapReport report = checkMap(table);
    QStringList found;
    // The three texts go in with a single arg call, so a percent sign inside a name would not be
    // taken for a placeholder.
    for (const MapFinding &finding : report.findings)
        found << QStringLiteral("%1 %2: %3").arg(QString::number(finding.row), finding.name, finding.text);
    QCOMPARE(found, findings);
    QCOMPARE(report.rocks, rocks);
    QCOMPARE(report.cubes, cubes);
}

void TestMapChecks::badCellFails()
{
    MemoryTable table;
    // The first row is sound, so the check has already passed one record when it meets the bad Y
    // cell in the second.
    table.setRows({ { "szikla 1", "1", "1", "1" }, { "szikla 2", "1", "sok", "1" } });
    try {
        checkMap(table);
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("'sok' is not a valid integer value"));
    }
}

QTEST_APPLESS_MAIN(TestMapChecks)
#include "tst_mapchecks.moc"
