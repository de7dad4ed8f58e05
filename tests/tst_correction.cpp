/*
 * Runs correctDiameters over small tables held in memory and checks whether it reports a change,
 * what the R cells hold afterwards and the text of a Failure it throws. Each data row gives the
 * starting cells, the amount to add and the expected outcome.
 */
#include "table/correction.h"
#include "table/failure.h"

#include <QTest>

using Rows = QVector<QStringList>;

namespace {

QStringList diameters(const ObjectTable &table, int rows)
{
    QStringList r;
    for (int row = 1; row <= rows; ++row)
        r << table.cell(ObjectTable::R, row);
    return r;
}

} // namespace

class TestCorrection : public QObject
{
    Q_OBJECT
private slots:
    void correct_data();
    void correct();
};

void TestCorrection::correct_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("after"); // R of the first rows afterwards
    QTest::addColumn<QString>("failure");

    // Every kind takes part; the row past the end row does not.
    const Rows mixed = { { "szikla 1", "1", "1", "30" }, { "e-kocka 1", "1", "1", "4" }, { "kráter", "1", "1", "$10" },
                         { "", "", "", "7" } };
    // $10 is hexadecimal 16, so adding 5 gives 21, written back in decimal. Row 4 has no name,
    // which makes it the end row, and keeps its 7.
    QTest::newRow("positive") << mixed << 5 << true << QStringList{ "35", "9", "21", "7" } << "";
    QTest::newRow("negative") << mixed << -10 << true << QStringList{ "20", "-6", "6", "7" } << "";
    // $10 stays as typed here; a rewrite in decimal would show as 16.
    QTest::newRow("zero changes nothing") << mixed << 0 << false << QStringList{ "30", "4", "$10", "7" } << "";
    QTest::newRow("wraps at the top") << Rows{ { "szikla 1", "1", "1", "2147483647" } } << 1 << true
                                      << QStringList{ "-2147483648" } << "";
    QTest::newRow("wraps at the bottom") << Rows{ { "szikla 1", "1", "1", "-2147483648" } } << -1 << true
                                         << QStringList{ "2147483647" } << "";
    // A bad cell anywhere leaves every row as it was.
    QTest::newRow("bad R in row 3") << Rows{ { "szikla 1", "1", "1", "30" }, { "szikla 2", "1", "1", "31" },
                                             { "szikla 3", "1", "1", "3 0" } }
                                    << 5 << false << QStringList{ "30", "31", "3 0" } << "'3 0' is not a valid integer value";
}

void TestCorrection::correct()
{
    QFETCH(Rows, rows);
    QFETCH(int, d);
    QFETCH(bool, changed);
    QFETCH(QStringList, after);
    QFETCH(QString, failure);

    MemoryTable table;
    table.setRows(rows);
    try {
        QCOMPARE(correctDiameters(table, d), changed);
        // A row that expects a failure gets here only if nothing was thrown, and then fails.
        QVERIFY(failure.isEmpty());
    } catch (const Failure &error) {
        QCOMPARE(error.message(), failure);
    }
    // Runs after a failure too, so a correction that stopped halfway would show here.
    QCOMPARE(diameters(table, after.size()), after);
}

QTEST_APPLESS_MAIN(TestCorrection)
#include "tst_correction.moc"
