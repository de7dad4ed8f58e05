/*
 * Runs one table of cases against two ways of holding the object table, the in-memory one and the
 * item model behind a grid, then checks that both end with the same cells. Further cases fix which
 * names are rocks or cubes, how those are counted down to a given row, and which signals the model
 * sends. The table counts its entries from row 1, with the header in row 0, while the model's
 * indexes count from 0, so table row 5 is model row 4.
 */
#include "table/objecttable.h"
#include "table/objecttablemodel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

struct Write
{
    // Column first, then row, in the order setCell() and cell() take them. Both are int, so a
    // swapped pair still compiles.
    int column, row;
    QString text;
};
struct Read
{
    int column, row;
    QString text;
};
using Writes = QVector<Write>;
using Reads = QVector<Read>;

// Both ways of holding the table: in memory, and the model the window's grid shows.
struct Tables
{
    // Both get the same writes in behaviour(), which is what lets their cells() be compared at the
    // end.
    ObjectTableModel model;
    MemoryTable inMemory;
};

} // namespace

// QTest keeps its columns by metatype, so addColumn and QFETCH need these types declared.
Q_DECLARE_METATYPE(Writes)
Q_DECLARE_METATYPE(Reads)

// One table of cases run against every ObjectTable, so they cannot drift apart.
class TestObjectTable : public QObject
{
    Q_OBJECT
private slots:
    void behaviour_data();
    void behaviour();
    void kinds_data();
    void kinds();
    void counts();
    void modelTellsEachChangeOnce();
    void modelAsAViewSeesIt();
};

void TestObjectTable::behaviour_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<Reads>("reads");
    // The first row, from 1 down, whose name is empty.
    QTest::addColumn<int>("endRow");
    QTest::addColumn<QStringList>("walked"); // the names forEachEntry visits

    QTest::newRow("fresh table") << Writes{} << Reads{ { 0, 1, "" }, { 3, 198, "" } } << 1 << QStringList{};
    QTest::newRow("header row") << Writes{ { 0, 0, "Objektum" }, { 3, 0, "R" } }
                                << Reads{ { 0, 0, "Objektum" }, { 3, 0, "R" } } << 1 << QStringList{};
    // Only a name moves the end: text in column 2 of row 5 leaves endRow at 1.
    QTest::newRow("a cell") << Writes{ { 2, 5, "12" } } << Reads{ { 2, 5, "12" }, { 2, 4, "" } } << 1 << QStringList{};
    QTest::newRow("emptied again") << Writes{ { 1, 1, "a" }, { 1, 1, "" } } << Reads{ { 1, 1, "" } } << 1 << QStringList{};
    QTest::newRow("empty into empty") << Writes{ { 1, 1, "" } } << Reads{ { 1, 1, "" } } << 1 << QStringList{};
    // Row 199 is one past the last entry row and column 4 one past the last column. Such writes
    // are dropped, and such reads give an empty string.
    QTest::newRow("outside the grid") << Writes{ { 0, 199, "x" }, { 4, 1, "x" }, { -1, 1, "x" }, { 0, -1, "x" } }
                                      << Reads{ { 0, 199, "" }, { 4, 1, "" }, { -1, 1, "" }, { 0, -1, "" } } << 1
                                      << QStringList{};
    QTest::newRow("a blank is not empty") << Writes{ { 0, 1, " " } } << Reads{ { 0, 1, " " } } << 2 << QStringList{ " " };
    // Row 2 has no name, so the walk stops there and visits "szikla 1" alone, though row 3 can
    // still be read by cell().
    QTest::newRow("a gap ends the walk") << Writes{ { 0, 1, "szikla 1" }, { 0, 3, "szikla 3" } } << Reads{ { 0, 3, "szikla 3" } }
                                         << 2 << QStringList{ "szikla 1" };
    // With all 198 names filled there is no empty one to stop at, and endRow becomes 198 + 1 =
    // 199.
    Writes full;
    QStringList names;
    for (int row = 1; row <= ObjectTable::EntryRows; ++row) {
        full.append({ 0, row, QStringLiteral("e-kocka %1").arg(row) });
        names << QStringLiteral("e-kocka %1").arg(row);
    }
    QTest::newRow("full table ends past the last row") << full << Reads{ { 0, 198, "e-kocka 198" } } << 199 << names;
}

void TestObjectTable::behaviour()
{
    QFETCH(Writes, writes);
    QFETCH(Reads, reads);
    QFETCH(int, endRow);
    QFETCH(QStringList, walked);

    Tables tables;
    // The casts give the braced list one element type; two different pointer types would not
    // compile here.
    for (ObjectTable *table : { static_cast<ObjectTable *>(&tables.inMemory), static_cast<ObjectTable *>(&tables.model) }) {
        const char *which = table == &tables.inMemory ? "memory" : "model";
        for (const Write &write : writes)
            table->setCell(write.column, write.row, write.text);
        for (const Read &read : reads)
            QVERIFY2(table->cell(read.column, read.row) == read.text,
                     qPrintable(QStringLiteral("%1: cell %2,%3").arg(QLatin1String(which)).arg(read.column).arg(read.row)));
        QStringList visited;
        QCOMPARE(table->forEachEntry([&](int row, const QString &name) {
            // The row must be one more than the names seen so far, so the walk has to start at row
            // 1 and skip none. The call itself returns the end row.
            QCOMPARE(row, visited.size() + 1);
            visited << name;
        }), endRow);
        QCOMPARE(table->endRow(), endRow);
        QCOMPARE(visited, walked);
    }
    // Catches a difference in cells that the case does not read back.
    QCOMPARE(tables.model.cells(), tables.inMemory.cells());
}

void TestObjectTable::kinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rock");
    QTest::addColumn<bool>("cube");
    QTest::newRow("rock") << "szikla 1" << true << false;
    QTest::newRow("capital S") << "Szikla 1" << false << false;
    // A name is judged by how it begins, so "sziklafal" is a rock, while "szikl", one letter
    // short, is not.
    QTest::newRow("sziklafal") << "sziklafal" << true << false;
    QTest::newRow("word alone") << "szikla" << true << false;
    QTest::newRow("too short") << "szikl" << false << false;
    QTest::newRow("cube") << "e-kocka 12" << false << true;
    QTest::newRow("cube word alone") << "e-kocka" << false << true;
    QTest::newRow("cube too short") << "e-kock" << false << false;
    QTest::newRow("cube capital") << "E-kocka 1" << false << false;
    // The word must stand at the very start; a blank before it is not skipped.
    QTest::newRow("leading blank") << " szikla 1" << false << false;
    QTest::newRow("other") << "kráter" << false << false;
}

void TestObjectTable::kinds()
{
    QFETCH(QString, name);
    QFETCH(bool, rock);
    QFETCH(bool, cube);
    QCOMPARE(isRock(name), rock);
    QCOMPARE(isCube(name), cube);
}

void TestObjectTable::counts()
{
    MemoryTable table;
    // The empty name in row 5 ends the count, so "szikla 9" in row 6 is not reached and the rocks
    // come to 2, from rows 1 and 4.
    table.setRows({ { "szikla 1" }, { "kráter" }, { "e-kocka 1" }, { "szikla 2" }, { "" }, { "szikla 9" } });
    const KindCounts all = countKinds(table);
    QCOMPARE(all.rocks, 2);
    QCOMPARE(all.cubes, 1);
    // The rows above row 4: what a drawing stopped by row 4 shows.
    const KindCounts above = countKinds(table, 4);
    // Row 4 itself is left out: "szikla 2" stands there, so one rock remains from row 1 and one
    // cube from row 3.
    QCOMPARE(above.rocks, 1);
    QCOMPARE(above.cubes, 1);
}

// A view, the keeper and the hit test's cache each learn of a change once,
// and of a write that changes nothing not at all.
void TestObjectTable::modelTellsEachChangeOnce()
{
    ObjectTableModel model;
    // A spy records only what is sent after it is made, so all three stand before the first write.
    QSignalSpy cells(&model, &ObjectTableModel::cellChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    model.setCell(ObjectTable::X, 3, QStringLiteral("12"));
    model.setCell(ObjectTable::X, 3, QStringLiteral("12"));
    model.setCell(ObjectTable::Name, 0, QStringLiteral("Objektum"));
    QVERIFY(model.setData(model.index(4, ObjectTable::R), QStringLiteral("7")));
    // Four writes but three changes, as the second "12" equals what the cell already holds.
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells.at(0), (QVariantList{ ObjectTable::X, 3 }));
    QCOMPARE(cells.at(1), (QVariantList{ ObjectTable::Name, 0 }));
    // setData() was given model row 4, which is told as table row 5.
    QCOMPARE(cells.at(2), (QVariantList{ ObjectTable::R, 5 }));
    QCOMPARE(data.size(), 2);
    QCOMPARE(data.at(0).at(0).value<QModelIndex>(), model.index(2, ObjectTable::X));
    // The header's change is told by its own signal and not by dataChanged, which is why that one
    // counts 2 and not 3.
    QCOMPARE(header.size(), 1);
}

void TestObjectTable::modelAsAViewSeesIt()
{
    ObjectTableModel model;
    model.writeHeader();
    // The header is not one of the model's rows; a view gets it through headerData().
    QCOMPARE(model.rowCount(), ObjectTable::EntryRows);
    QCOMPARE(model.columnCount(), ObjectTable::ColumnCount);
    QCOMPARE(model.headerData(ObjectTable::R, Qt::Horizontal).toString(), QStringLiteral("R"));
    model.setCell(ObjectTable::Y, 1, QStringLiteral("$1A"));
    QCOMPARE(model.data(model.index(0, ObjectTable::Y)).toString(), QStringLiteral("$1A"));
    QCOMPARE(model.data(model.index(0, ObjectTable::Y), Qt::EditRole).toString(), QStringLiteral("$1A"));
    // An empty cell gives an invalid QVariant, not an empty string.
    QVERIFY(!model.data(model.index(0, ObjectTable::X)).isValid());
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // A display's table takes nothing a view writes.
    model.setEditable(false);
    // A refused write returns false and leaves the old text in the cell.
    QVERIFY(!model.setData(model.index(0, ObjectTable::Y), QStringLiteral("9")));
    QCOMPARE(model.cell(ObjectTable::Y, 1), QStringLiteral("$1A"));
}

QTEST_MAIN(TestObjectTable)
#include "tst_objecttable.moc"
