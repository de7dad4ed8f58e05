/*
 * Turns a row's name and cells into a placed object in two ways. The first test feeds one row to
 * placedObjectOf through a reader that records which columns are asked for, and compares both that
 * sequence and the outcome. The second fills a table with good, foreign and half-readable rows and
 * expects the map, the sheet and the listing to hold the same names in table order, and the
 * occupancy map's text to mention both e-cubes.
 */
#include "mapview/exports.h"
#include "mapview/mappicture.h"
#include "mapview/sheet.h"
#include "table/failure.h"
#include "table/intconv.h"
#include "table/placedobject.h"

#include <QTest>

// One rule reads the table's objects for every picture of them: which rows
// are objects, the order their cells are read in, and where a cell that is
// no integer stops the reading.
class TestPlacedObject : public QObject
{
    Q_OBJECT
private slots:
    void readsAsTheMapDoes_data();
    void readsAsTheMapDoes();
    void everyPictureTakesTheSameObjects();
};

void TestPlacedObject::readsAsTheMapDoes_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("read");

    // Cells stand in column order, name, X, Y, R, while the last string prints x, y, r; only the
    // middle one tells the reading order.
    QTest::newRow("a rock: X, R, Y") << QStringList{ "szikla 1", "10", "20", "30" } << "XRY" << "rock 10 20 30";
    QTest::newRow("an e-cube: X, Y, then its R") << QStringList{ "e-kocka 1", "10", "20", "6" } << "XYR"
                                                  << "cube 10 20 6";
    // The reader fails on "abc", yet an object comes back with r 4, so for an e-cube that failure
    // is absorbed and 4 stands in.
    QTest::newRow("an e-cube's R that is no number stops nothing")
            << QStringList{ "e-kocka 1", "10", "20", "abc" } << "XYR" << "cube 10 20 4";
    QTest::newRow("a rock's R that is no number stops before its Y")
            << QStringList{ "szikla 1", "10", "20", "abc" } << "XR" << "failure";
    QTest::newRow("an e-cube's Y that is no number") << QStringList{ "e-kocka 1", "10", "x", "4" } << "XY"
                                                      << "failure";
    // None of x, y and z is an integer, so reading just one of them would give "failure" instead
    // of "none".
    QTest::newRow("a name of neither kind reads nothing") << QStringList{ "fa 1", "x", "y", "z" } << "" << "none";
}

void TestPlacedObject::readsAsTheMapDoes()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, asked);
    QFETCH(QString, read);
    QString order;
    QString result;
    try {
        const auto object = placedObjectOf(3, cells[0], [&](int column) {
            // Columns 1 to 3 pick X, Y and R. The letter is noted before the cell is read, so a
            // failing column still shows: a rock with R "abc" leaves "XR".
            order += QLatin1Char("?XYR"[column]);
            return readInteger(cells[column]);
        });
        result = !object ? QStringLiteral("none")
                         : QStringLiteral("%1 %2 %3 %4")
                                   .arg(object->kind == Kind::Rock ? "rock" : "cube")
                                   .arg(object->x)
                                   .arg(object->y)
                                   .arg(object->r);
        if (object)
            QCOMPARE(object->row, 3);
    } catch (const Failure &) {
        result = QStringLiteral("failure");
    }
    // Compared after the try block, so the sequence is checked for failing rows too.
    QCOMPARE(order, asked);
    QCOMPARE(result, read);
}

// The map, the builders' sheet, the occupancy map and a display's
// comparison of versions all hold the same objects of one table.
void TestPlacedObject::everyPictureTakesTheSameObjects()
{
    MemoryTable table;
    table.writeHeader();
    // Row 2 is of neither kind and must drop out without ending the list; row 3 must stay in
    // although its R is no number.
    table.setRows({ { "szikla 1", "100", "100", "10" },
                    { "fa 1", "200", "200", "10" },
                    { "e-kocka 1", "300", "300", "abc" },
                    { "e-kocka 2", "400", "400", "4" } });
    const QStringList names{ "szikla 1", "e-kocka 1", "e-kocka 2" };
    const auto namesOf = [](const auto &objects) {
        QStringList listed;
        for (const PlacedObject &object : objects)
            listed << object.name;
        return listed;
    };
    QCOMPARE(namesOf(placedObjects(table)), names);
    MapPicture map;
    map.maprajzol(table);
    QCOMPARE(namesOf(map.objects()), names);
    QCOMPARE(namesOf(sheetContent(table, SheetOptions()).objects), names);
    const QByteArray yaml = occupancyMap(table, QStringLiteral("map.pgm")).yaml;
    QVERIFY(yaml.contains("e-kocka 1") && yaml.contains("e-kocka 2"));
}

QTEST_MAIN(TestPlacedObject)
#include "tst_placedobject.moc"
