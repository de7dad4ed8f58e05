/*
 * Tests saving a table of rocks and e-cubes to the map file and loading it back, through real
 * files in temporary folders. A row of name, X, Y and R becomes one 8-byte record, whose number t
 * is 1 to 99 for a rock and 100 more for an e-cube. The tests pass a MemoryTable through
 * mapfile::save or mapfile::load, then compare the file's bytes, the table's rows or the failure's
 * message. Failing calls are also checked for what they must leave alone: a refused save the old
 * file, a failed load the table.
 */
#include "support/faultycalls.h"
#include "support/files.h"
#include "support/maps.h"
#include "table/failure.h"
#include "table/mapfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>


using Rows = QVector<QStringList>;

namespace {

// 256 and 258 tell the two byte orders apart: with their bytes swapped they would read as 1 and
// 513. 65535 is the largest value a cell can hold, and e-kocka 12 is stored with t = 112.
const Rows knownRows = { { "szikla 3", "250", "500", "30" },
                         { "e-kocka 12", "1", "65535", "4" },
                         { "szikla 1", "256", "258", "0" } };

} // namespace

class TestMapFile : public QObject
{
    Q_OBJECT
private slots:
    void knownBytes();
    void roundTrip_data();
    void roundTrip();
    void refusedSaveKeepsFile_data();
    void refusedSaveKeepsFile();
    void saveWithoutExtension();
    void saveFailures_data();
    void saveFailures();
    void loads_data();
    void loads();
    void loadFailures_data();
    void loadFailures();
    void failedReadKeepsTable();

private:
    // Shared by the tests of this class, so each test uses a file name of its own in it. The
    // folder and its files go away with the object.
    QTemporaryDir m_dir;
};

// Holds both directions against a stored file of three records. A mistake made alike in saving and
// loading, such as a wrong byte order, would cancel out in a round trip but shows here.
void TestMapFile::knownBytes()
{
    MemoryTable table;
    table.setRows(knownRows);
    const QString path = m_dir.filePath(QStringLiteral("known.bin"));
    mapfile::save(path, table, fileio::SystemCalls::system());
    const QByteArray fixture = readAll(QStringLiteral(TERKEP_FIXTURES "/known.bin"));
    QCOMPARE(fixture.size(), 24);
    QCOMPARE(readAll(path), fixture);

    MemoryTable loaded;
    mapfile::load(QStringLiteral(TERKEP_FIXTURES "/known.bin"), loaded, fileio::SystemCalls::system());
    QCOMPARE(rowsOf(loaded), knownRows);
}

void TestMapFile::roundTrip_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Rows>("loaded");

    // Both ends of each range: t = 1, 99, 101 and 199, and cells of 0 and 65535.
    const Rows extremes = { { "szikla 1", "0", "0", "0" },
                            { "szikla 99", "65535", "65535", "65535" },
                            { "e-kocka 1", "65535", "0", "4" },
                            { "e-kocka 99", "0", "65535", "65535" } };
    QTest::newRow("extremes") << extremes << extremes;
    // The file keeps numbers, not text, so zeros in front are lost on the way back. They do not
    // mean octal either: 012 loads as 12, not 10.
    QTest::newRow("leading zeros") << Rows{ { "szikla 05", "007", "0", "012" }, { "e-kocka 07", "1", "2", "3" } }
                                   << Rows{ { "szikla 5", "7", "0", "12" }, { "e-kocka 7", "1", "2", "3" } };
    QTest::newRow("blank before a one-digit number") << Rows{ { "szikla  7", "1", "2", "3" } }
                                                     << Rows{ { "szikla 7", "1", "2", "3" } };
    // A cell may be written in hexadecimal after $, 0x or x, and comes back in decimal: 0x10 as
    // 16.
    QTest::newRow("hex cells") << Rows{ { "szikla 2", "$FFFF", "0x10", "x1" } }
                               << Rows{ { "szikla 2", "65535", "16", "1" } };
    QTest::newRow("empty table") << Rows{} << Rows{};
}

void TestMapFile::roundTrip()
{
    QFETCH(Rows, rows);
    QFETCH(Rows, loaded);
    MemoryTable table;
    table.setRows(rows);
    const QString path = m_dir.filePath(QStringLiteral("round.bin"));
    mapfile::save(path, table, fileio::SystemCalls::system());
    // The cases write to the same path one after another, so the exact size also shows that
    // nothing of a longer earlier file is left: four rows give 32 bytes, the next case's two rows
    // 16. An empty table gives an empty file.
    QCOMPARE(QFileInfo(path).size(), qint64(rows.size() * 8));
    MemoryTable back;
    mapfile::load(path, back, fileio::SystemCalls::system());
    QCOMPARE(rowsOf(back), loaded);
}

void TestMapFile::refusedSaveKeepsFile_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("message");

    const QStringList good = { "szikla 1", "1", "2", "3" };
    // This message names no row, so only the row carried by the failure tells where the bad cell
    // is.
    QTest::newRow("bad cell in row 5") << Rows{ good, good, good, good, { "szikla 5", "1", "2", "abc" } }
                                       << "'abc' is not a valid integer value";
    QTest::newRow("X too large") << Rows{ good, good, { "szikla 3", "70000", "2", "3" } }
                                 << "Row 3: X value 70000 does not fit in the map file (0 to 65535)";
    QTest::newRow("Y negative") << Rows{ { "e-kocka 1", "1", "-1", "4" } }
                                << "Row 1: Y value -1 does not fit in the map file (0 to 65535)";
    // One more than the 65535 that the round trip saves.
    QTest::newRow("R too large") << Rows{ { "szikla 1", "1", "1", "65536" } }
                                 << "Row 1: R value 65536 does not fit in the map file (0 to 65535)";
    // The number is read from two characters, here 12, and the 3 left over is refused rather than
    // dropped, which would save the row as rock 12.
    QTest::newRow("three-digit number") << Rows{ good, { "szikla 123", "1", "1", "1" } }
                                        << "Row 2: the name 'szikla 123' goes on after its two-digit number, which the map file cannot hold";
    QTest::newRow("e-cube 100") << Rows{ { "e-kocka 100", "1", "1", "1" } }
                                << "Row 1: the name 'e-kocka 100' goes on after its two-digit number, which the map file cannot hold";
    QTest::newRow("rock 0") << Rows{ { "szikla 0", "1", "1", "1" } }
                            << "Row 1: the rock number of 'szikla 0' does not fit in the map file (1 to 99)";
    // Added to 100 without a check, -1 would give t = 99, which loads as a rock.
    QTest::newRow("negative e-cube") << Rows{ { "e-kocka -1", "1", "1", "1" } }
                                     << "Row 1: the e-cube number of 'e-kocka -1' does not fit in the map file (1 to 99)";
    // Text from a cell is never taken for a place to substitute into.
    QTest::newRow("percent in the number") << Rows{ { "szikla%00", "1", "1", "1" } }
                                           << "Row 1: the rock number of 'szikla%00' does not fit in the map file (1 to 99)";
    // The %1 must come out in the message as it was typed; filling in the row and the name one
    // after the other could replace it.
    QTest::newRow("percent in an e-cube") << Rows{ { "e-kocka 12%1", "1", "1", "1" } }
                                          << "Row 1: the name 'e-kocka 12%1' goes on after its two-digit number, which the map file cannot hold";
    // The character after the word is passed over whatever it is, and the next two are taken as
    // the number: f is skipped and 'al' remains.
    QTest::newRow("sziklafal") << Rows{ { "sziklafal", "1", "1", "1" } } << "'al' is not a valid integer value";
    QTest::newRow("word alone") << Rows{ { "szikla", "1", "1", "1" } } << "'' is not a valid integer value";
    QTest::newRow("no kind") << Rows{ good, { "kráter", "1", "1", "1" } }
                             << "Row 2: the name 'kráter' is neither a rock ('szikla N') nor an e-cube ('e-kocka N'), so the map file has no kind for it";
}

void TestMapFile::refusedSaveKeepsFile()
{
    QFETCH(Rows, rows);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("kept.bin"));
    const QByteArray before = readAll(QStringLiteral(TERKEP_FIXTURES "/known.bin"));
    // Puts a good file in place first, so that there is something a refused save could damage.
    writeAll(path, before);

    MemoryTable table;
    table.setRows(rows);
    // The failing row is the last of each case's rows, and the failure knows it.
    int row = 0;
    // The inner catch only notes the row and throws the failure on, so that failureOf still gets
    // its message.
    QCOMPARE(failureOf([&] {
        try {
            mapfile::save(path, table, fileio::SystemCalls::system());
        } catch (const Failure &failure) {
            row = failure.row();
            throw;
        }
    }), message);
    // Rows count from 1, so the last row's number equals the number of rows.
    QCOMPARE(row, rows.size());
    QCOMPARE(readAll(path), before);
    // Looks for leftovers too, hidden ones included: no other file with "kept" in its name may
    // stay behind after the refusal.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept")),
             QStringList{ QStringLiteral("kept.bin") });
}

// The path is used just as given; no .bin is added to it.
void TestMapFile::saveWithoutExtension()
{
    MemoryTable table;
    table.setRows(knownRows);
    const QString path = m_dir.filePath(QStringLiteral("palya"));
    mapfile::save(path, table, fileio::SystemCalls::system());
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bin")));
}

void TestMapFile::saveFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "nowhere/map.bin" << "File not found – the file or a folder on its path does not exist";
    QTest::newRow("a folder") << "folder" << "File access denied – a folder stands in the file's place";
    QTest::newRow("below a file") << "file/map.bin" << "Invalid filename";
}

void TestMapFile::saveFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // A fresh folder for each case, holding one subfolder and one plain file for the bad paths to
    // run into.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    writeAll(dir.filePath(QStringLiteral("file")), "x");
    MemoryTable table;
    table.setRows(knownRows);
    QCOMPARE(failureOf([&] { mapfile::save(dir.filePath(name), table, fileio::SystemCalls::system()); }), message);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("file"))), QByteArray("x"));
}

void TestMapFile::loads_data()
{
    QTest::addColumn<Rows>("before");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("after");

    const Rows five = { { "szikla 1", "1", "1", "1" }, { "szikla 2", "2", "2", "2" }, { "szikla 3", "3", "3", "3" },
                        { "szikla 4", "4", "4", "4" }, { "szikla 5", "5", "5", "5" } };
    QTest::newRow("empty file, fresh table") << Rows{} << QByteArray() << Rows{};
    // The table shows the file and only the file.
    QTest::newRow("empty file over entries") << five << QByteArray() << Rows{};
    // Two whole records take 16 bytes; the 4 bytes after them are too few for a third and are
    // ignored without a failure.
    QTest::newRow("20 bytes: two records") << Rows{} << record(105, 10, 20, 4) + record(7, 1, 2, 3) + QByteArray(4, '\x01')
                                           << Rows{ { "e-kocka 5", "10", "20", "4" }, { "szikla 7", "1", "2", "3" } };
    QTest::newRow("3 records over 5 entries") << five << record(9, 9, 9, 9) + record(199, 0, 0, 4) + record(99, 65535, 1, 2)
                                              << Rows{ { "szikla 9", "9", "9", "9" }, { "e-kocka 99", "0", "0", "4" },
                                                       { "szikla 99", "65535", "1", "2" } };
    // The nameless first row still has cells, and the second row lies beyond the one record
    // loaded; neither may show through afterwards.
    QTest::newRow("cells beyond the end row cleared") << Rows{ { "", "7", "7", "7" }, { "szikla 2", "2", "2", "2" } }
                                                      << record(1, 1, 1, 1) << Rows{ { "szikla 1", "1", "1", "1" } };
    // The nameless third row forms a gap with filled rows below it. Clearing must not stop at the
    // gap, or rows 4 and 5 would stay.
    QTest::newRow("rows hidden below a gap emptied") << Rows{ five[0], five[1], { "", "3", "3", "3" }, five[3], five[4] }
                                                     << record(7, 7, 7, 7) << Rows{ { "szikla 7", "7", "7", "7" } };
    QByteArray full;
    Rows fullRows;
    for (int i = 0; i < 198; ++i) {
        // Runs through each valid t once: i = 0 to 98 gives 1 to 99, and i = 99 to 197 gives 101
        // to 199. X is i itself, so a record in the wrong place would be noticed.
        full += record(quint16(i % 99 + 1 + (i >= 99 ? 100 : 0)), quint16(i), 0, 0);
        const QString name = i >= 99 ? QStringLiteral("e-kocka %1") : QStringLiteral("szikla %1");
        fullRows.append({ name.arg(i % 99 + 1), QString::number(i), "0", "0" });
    }
    QTest::newRow("198 records") << Rows{} << full << fullRows;
    // Going from 198 rows to one checks that clearing reaches the table's very last row.
    QTest::newRow("the old last row emptied") << fullRows << record(1, 1, 1, 1) << Rows{ { "szikla 1", "1", "1", "1" } };
}

void TestMapFile::loads()
{
    QFETCH(Rows, before);
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, after);
    const QString path = m_dir.filePath(QStringLiteral("load.bin"));
    writeAll(path, bytes);
    MemoryTable table;
    table.setRows(before);
    mapfile::load(path, table, fileio::SystemCalls::system());
    QCOMPARE(rowsOf(table), after);
}

void TestMapFile::loadFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name"); // where to load from, in the temporary folder
    QTest::addColumn<QString>("message");

    const QByteArray good = record(1, 1, 1, 1);
    // Builds the expected message; index counts records from 1.
    const auto badT = [](int index, int t) {
        return QStringLiteral("Record %1 of the map file has t = %2, which names neither a rock (1 to 99) nor an e-cube (101 to 199)")
                .arg(index).arg(t);
    };
    // The bad values sit right beside the valid ranges: 0, 100 and 200. Good records in front
    // check that the index is that of the bad record, and that the good ones do not reach the
    // table.
    QTest::newRow("t 0") << good + record(0, 1, 1, 1) << "bad.bin" << badT(2, 0);
    QTest::newRow("t 100") << record(100, 1, 1, 1) << "bad.bin" << badT(1, 100);
    QTest::newRow("t 200") << good + good + record(200, 1, 1, 1) << "bad.bin" << badT(3, 200);
    QTest::newRow("t 65535") << record(65535, 1, 1, 1) << "bad.bin" << badT(1, 65535);
    // One record more than the table has room for; each record is valid in itself, so only the
    // count can be refused.
    QTest::newRow("199 records") << good.repeated(199) << "bad.bin"
                                 << "The map file holds more than 198 records; the table has room for 198 only";
    QTest::newRow("missing file") << QByteArray() << "missing.bin" << "File not found – the file or a folder on its path does not exist";
    QTest::newRow("missing folder") << QByteArray() << "nowhere/map.bin" << "File not found – the file or a folder on its path does not exist";
    QTest::newRow("a folder") << QByteArray() << "." << "File access denied – a folder stands in the file's place";
}

void TestMapFile::loadFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Cases without bytes write no file, so the missing ones stay missing and "." remains the
    // folder itself.
    if (!bytes.isEmpty())
        writeAll(dir.filePath(name), bytes);
    MemoryTable table;
    table.setRows(knownRows);
    QCOMPARE(failureOf([&] { mapfile::load(dir.filePath(name), table, fileio::SystemCalls::system()); }), message);
    QCOMPARE(rowsOf(table), knownRows);
}

void TestMapFile::failedReadKeepsTable()
{
    const QString path = m_dir.filePath(QStringLiteral("faults.bin"));
    // 150 records are 1200 bytes, more than the 800 the first read brings, so a second read is
    // needed.
    writeAll(path, record(1, 2, 3, 4).repeated(150));
    MemoryTable table;
    table.setRows(knownRows);
    // The second read fails, after the first has brought 100 records.
    FaultyCalls calls(FaultyCalls::Read, 2, EIO, 100 * 8);
    QCOMPARE(failureOf([&] { mapfile::load(path, table, calls); }), QStringLiteral("I/O error 5 (Input/output error)"));
    // The 100 good records already read must not have reached the table: a load changes it only
    // once the whole file has been read.
    QCOMPARE(rowsOf(table), knownRows);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestMapFile)
#include "tst_mapfile.moc"
