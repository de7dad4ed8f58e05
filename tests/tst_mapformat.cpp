#include "support/maps.h"
#include "table/mapformat.h"
#include "table/objecttable.h"

#include <QTest>

// The map format as the editor, its follower and terkep see it: the names
// the dialogs offer, and what a file's bytes say of a version.
class TestMapFormat : public QObject
{
    Q_OBJECT
private slots:
    void names();
    void pieces_data();
    void pieces();
    void roundTrip();
    void readsAFullTableAndTellsMore();
};

void TestMapFormat::names()
{
    const MapFormat &format = mapFormat();
    QCOMPARE(&format, &MapFormat::records());
    QCOMPARE(format.suffix(), QStringLiteral("bin"));
    QCOMPARE(format.filter(), QStringLiteral("térképfájl (*.bin *.terkep)"));
    QCOMPARE(format.defaultFileName(), QStringLiteral("map.bin"));
}

void TestMapFormat::pieces_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("trailing"); // bytes of no whole object
    QTest::newRow("empty") << 0 << 0 << 0;
    QTest::newRow("half a record") << 4 << 0 << 4;
    QTest::newRow("one record") << 8 << 1 << 0;
    QTest::newRow("cut 4 bytes into the second") << 12 << 1 << 4;
    QTest::newRow("cut 7 bytes into the third") << 23 << 2 << 7;
    QTest::newRow("two records") << 16 << 2 << 0;
}

void TestMapFormat::pieces()
{
    QFETCH(int, size);
    QFETCH(int, objects);
    QFETCH(int, trailing);
    const QByteArray bytes(size, '\x01');
    QCOMPARE(mapFormat().objectCount(bytes), objects);
    QCOMPARE(mapFormat().trailingBytes(bytes), qsizetype(trailing));
}

void TestMapFormat::roundTrip()
{
    const QByteArray bytes = record(1, 10, 20, 30) + record(101, 400, 400, 4);
    MemoryTable table;
    mapFormat().decode(bytes, table);
    QCOMPARE(table.cell(ObjectTable::Name, 2), QStringLiteral("e-kocka 1"));
    QCOMPARE(mapFormat().encode(table), bytes);
}

// A whole table, 198 objects, is read in one piece, and a file of more is
// read far enough to be told as too large.
void TestMapFormat::readsAFullTableAndTellsMore()
{
    QCOMPARE(mapFormat().readLimit(), qint64(ObjectTable::EntryRows + 1) * 8);
    QByteArray full;
    for (int n = 1; n <= 99; ++n)
        full += record(quint16(n), 1, 1, 1) + record(quint16(100 + n), 1, 1, 4);
    MemoryTable table;
    mapFormat().decode(full, table);
    QCOMPARE(table.endRow(), ObjectTable::EntryRows + 1);
    QVERIFY_THROWS_EXCEPTION(Failure, mapFormat().decode(full + record(1, 1, 1, 1), table));
}

QTEST_GUILESS_MAIN(TestMapFormat)
#include "tst_mapformat.moc"
