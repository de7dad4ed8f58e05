#include "support/files.h"
#include "support/maps.h"
#include "table/entrycache.h"
#include "table/intconv.h"

#include <QTest>

// The hit test's cells, read once and kept until the table says one changed.
class TestEntryCache : public QObject
{
    Q_OBJECT
private slots:
    void readsAsACellIsRead_data();
    void readsAsACellIsRead();
    void eachCellReadOnce();
    void changesAreTold();
};

void TestEntryCache::readsAsACellIsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal") << "120";
    QTest::newRow("hexadecimal") << "$1A";
    QTest::newRow("negative") << "-5";
    QTest::newRow("empty") << "";
    QTest::newRow("no number") << "12 cm";
}

void TestEntryCache::readsAsACellIsRead()
{
    QFETCH(QString, text);
    MemoryTable table;
    table.setRows({ { "szikla 1", text, "1", "1" } });
    const EntryCache entries(table);
    // The same value, or the same failure, twice over.
    for (int i = 0; i < 2; ++i) {
        qint32 kept = 0, fresh = 0;
        const QString keptFailure = failureOf([&] { kept = entries.integer(ObjectTable::X, 1); });
        const QString freshFailure = failureOf([&] { fresh = readCell(table, ObjectTable::X, 1); });
        QCOMPARE(keptFailure, freshFailure);
        QCOMPARE(kept, fresh);
    }
}

void TestEntryCache::eachCellReadOnce()
{
    CountingTable table;
    table.setRows(QVector<QStringList>(198, { "szikla 1", "100", "700", "60" }));
    const EntryCache entries(table);
    const auto readAll = [&] {
        int rows = 0;
        entries.forEachEntry([&](int row, const QString &) {
            ++rows;
            for (int column = ObjectTable::X; column <= ObjectTable::R; ++column)
                entries.integer(column, row);
        });
        return rows;
    };
    QCOMPARE(readAll(), 198);
    // The names up to the end row, then every X, Y and R once.
    QCOMPARE(table.reads, 199 + 3 * 198);
    table.reads = 0;
    QCOMPARE(readAll(), 198);
    QCOMPARE(table.reads, 0);
    entries.forEachEntry([](int, const QString &) {});
    QCOMPARE(table.reads, 0);
}

void TestEntryCache::changesAreTold()
{
    CountingTable table;
    table.setRows({ { "szikla 1", "100", "700", "60" }, { "szikla 2", "5", "5", "5" } });
    EntryCache entries(table);
    QCOMPARE(entries.integer(ObjectTable::R, 2), 5);
    // Until it is told, the cache gives what it read.
    table.setCell(ObjectTable::R, 2, QStringLiteral("9"));
    QCOMPARE(entries.integer(ObjectTable::R, 2), 5);
    table.reads = 0;
    entries.cellChanged(ObjectTable::R, 2);
    QCOMPARE(entries.integer(ObjectTable::R, 2), 9);
    QCOMPARE(entries.integer(ObjectTable::X, 2), 5);
    QCOMPARE(table.reads, 2);
    // A name that empties ends the list there.
    int rows = 0;
    entries.forEachEntry([&](int, const QString &) { ++rows; });
    QCOMPARE(rows, 2);
    table.setCell(ObjectTable::Name, 2, QString());
    entries.cellChanged(ObjectTable::Name, 2);
    rows = 0;
    entries.forEachEntry([&](int, const QString &) { ++rows; });
    QCOMPARE(rows, 1);
}

QTEST_APPLESS_MAIN(TestEntryCache)
#include "tst_entrycache.moc"
