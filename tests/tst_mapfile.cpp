#include "support/faultycalls.h"
#include "table/failure.h"
#include "table/mapfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Rows = QVector<QStringList>;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray record(quint16 t, quint16 x, quint16 y, quint16 r)
{
    return mapfile::encode({ adatbazistype{ t, x, y, r } });
}

Rows rowsOf(const ObjectTable &table)
{
    Rows rows;
    for (int row = 1; row < ObjectTable::RowCount; ++row) {
        QStringList cells;
        bool any = false;
        for (int column = 0; column < ObjectTable::ColumnCount; ++column) {
            cells << table.cell(column, row);
            any = any || !cells.last().isEmpty();
        }
        if (any)
            rows.resize(row), rows[row - 1] = cells;
    }
    return rows;
}

QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// A small file system of its own, for a disk that fills up or refuses writes.
// Needs root; tests that need it skip elsewhere.
class Tmpfs
{
public:
    explicit Tmpfs(const QString &options)
    {
        if (geteuid() != 0 || !m_dir.isValid())
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      { "-t", "tmpfs", "-o", options, "tmpfs", m_dir.path() }) == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_dir.path() });
    }
    bool mounted() const { return m_mounted; }
    bool makeReadOnly()
    {
        return QProcess::execute(QStringLiteral("mount"), { "-o", "remount,ro", m_dir.path() }) == 0;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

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
    void readOnlyDirectoryKeepsFile();
    void diskFullKeepsFile();
    void saveWithoutExtension();
    void saveFailures_data();
    void saveFailures();
    void loads_data();
    void loads();
    void loadFailures_data();
    void loadFailures();
    void ioMessages_data();
    void ioMessages();
    void saveFaults_data();
    void saveFaults();
    void loadFaults_data();
    void loadFaults();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void symbolicLinkIsFollowed();
    void saveKeepsPermissions_data();
    void saveKeepsPermissions();

private:
    QTemporaryDir m_dir;
};

void TestMapFile::knownBytes()
{
    MemoryTable table;
    table.setRows(knownRows);
    const QString path = m_dir.filePath(QStringLiteral("known.bin"));
    mapfile::save(path, table);
    const QByteArray fixture = readAll(QStringLiteral(TERKEP_FIXTURES "/known.bin"));
    QCOMPARE(fixture.size(), 24);
    QCOMPARE(readAll(path), fixture);

    MemoryTable loaded;
    mapfile::load(QStringLiteral(TERKEP_FIXTURES "/known.bin"), loaded);
    QCOMPARE(rowsOf(loaded), knownRows);
}

void TestMapFile::roundTrip_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Rows>("loaded");

    const Rows extremes = { { "szikla 1", "0", "0", "0" },
                            { "szikla 99", "65535", "65535", "65535" },
                            { "e-kocka 1", "65535", "0", "4" },
                            { "e-kocka 99", "0", "65535", "65535" } };
    QTest::newRow("extremes") << extremes << extremes;
    QTest::newRow("leading zeros") << Rows{ { "szikla 05", "007", "0", "012" }, { "e-kocka 07", "1", "2", "3" } }
                                   << Rows{ { "szikla 5", "7", "0", "12" }, { "e-kocka 7", "1", "2", "3" } };
    QTest::newRow("blank before a one-digit number") << Rows{ { "szikla  7", "1", "2", "3" } }
                                                     << Rows{ { "szikla 7", "1", "2", "3" } };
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
    mapfile::save(path, table);
    QCOMPARE(QFileInfo(path).size(), qint64(rows.size() * 8));
    MemoryTable back;
    mapfile::load(path, back);
    QCOMPARE(rowsOf(back), loaded);
}

void TestMapFile::refusedSaveKeepsFile_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("message");

    const QStringList good = { "szikla 1", "1", "2", "3" };
    QTest::newRow("bad cell in row 5") << Rows{ good, good, good, good, { "szikla 5", "1", "2", "abc" } }
                                       << "'abc' is not a valid integer value";
    QTest::newRow("X too large") << Rows{ good, good, { "szikla 3", "70000", "2", "3" } }
                                 << "Row 3: X value 70000 does not fit in the map file (0 to 65535)";
    QTest::newRow("Y negative") << Rows{ { "e-kocka 1", "1", "-1", "4" } }
                                << "Row 1: Y value -1 does not fit in the map file (0 to 65535)";
    QTest::newRow("R too large") << Rows{ { "szikla 1", "1", "1", "65536" } }
                                 << "Row 1: R value 65536 does not fit in the map file (0 to 65535)";
    QTest::newRow("three-digit number") << Rows{ good, { "szikla 123", "1", "1", "1" } }
                                        << "Row 2: the name 'szikla 123' goes on after its two-digit number, which the map file cannot hold";
    QTest::newRow("e-cube 100") << Rows{ { "e-kocka 100", "1", "1", "1" } }
                                << "Row 1: the name 'e-kocka 100' goes on after its two-digit number, which the map file cannot hold";
    QTest::newRow("rock 0") << Rows{ { "szikla 0", "1", "1", "1" } }
                            << "Row 1: the rock number of 'szikla 0' does not fit in the map file (1 to 99)";
    QTest::newRow("negative e-cube") << Rows{ { "e-kocka -1", "1", "1", "1" } }
                                     << "Row 1: the e-cube number of 'e-kocka -1' does not fit in the map file (1 to 99)";
    // Text from a cell is never taken for a place to substitute into.
    QTest::newRow("percent in the number") << Rows{ { "szikla%00", "1", "1", "1" } }
                                           << "Row 1: the rock number of 'szikla%00' does not fit in the map file (1 to 99)";
    QTest::newRow("percent in an e-cube") << Rows{ { "e-kocka 12%1", "1", "1", "1" } }
                                          << "Row 1: the name 'e-kocka 12%1' goes on after its two-digit number, which the map file cannot hold";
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
    writeAll(path, before);

    MemoryTable table;
    table.setRows(rows);
    // The failing row is the last of each case's rows, and the failure knows it.
    int row = 0;
    QCOMPARE(failureOf([&] {
        try {
            mapfile::save(path, table);
        } catch (const Failure &failure) {
            row = failure.row();
            throw;
        }
    }), message);
    QCOMPARE(row, rows.size());
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept")),
             QStringList{ QStringLiteral("kept.bin") });
}

void TestMapFile::readOnlyDirectoryKeepsFile()
{
    MemoryTable table;
    table.setRows(knownRows);
    const QByteArray before = record(1, 2, 3, 4);

    // Root writes past permissions, so a read-only file system stands in for them.
    Tmpfs fs(QStringLiteral("size=64k"));
    QTemporaryDir plain;
    QString path;
    if (fs.mounted()) {
        path = fs.path(QStringLiteral("map.bin"));
        writeAll(path, before);
        QVERIFY(fs.makeReadOnly());
    } else if (geteuid() != 0) {
        path = plain.filePath(QStringLiteral("map.bin"));
        writeAll(path, before);
        QVERIFY(QFile::setPermissions(plain.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    } else {
        QSKIP("running as root where no tmpfs can be mounted");
    }
    QCOMPARE(failureOf([&] { mapfile::save(path, table); }), QStringLiteral("File access denied"));
    QCOMPARE(readAll(path), before);
    QFile::setPermissions(plain.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestMapFile::diskFullKeepsFile()
{
    Tmpfs fs(QStringLiteral("size=8k"));
    if (!fs.mounted())
        QSKIP("needs root and a tmpfs mount to fill a disk");
    const QString path = fs.path(QStringLiteral("map.bin"));
    const QByteArray before = record(1, 2, 3, 4);
    writeAll(path, before);
    {
        // Fill what is left of the disk.
        QFile filler(fs.path(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    MemoryTable table;
    table.setRows(Rows(99, { "e-kocka 1", "1", "1", "4" }));
    QCOMPARE(failureOf([&] { mapfile::save(path, table); }), QStringLiteral("Disk full"));
    QCOMPARE(readAll(path), before);
}

void TestMapFile::saveWithoutExtension()
{
    MemoryTable table;
    table.setRows(knownRows);
    const QString path = m_dir.filePath(QStringLiteral("palya"));
    mapfile::save(path, table);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bin")));
}

void TestMapFile::saveFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "nowhere/map.bin" << "File not found";
    QTest::newRow("a folder") << "folder" << "File access denied";
    QTest::newRow("below a file") << "file/map.bin" << "Invalid filename";
}

void TestMapFile::saveFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    writeAll(dir.filePath(QStringLiteral("file")), "x");
    MemoryTable table;
    table.setRows(knownRows);
    QCOMPARE(failureOf([&] { mapfile::save(dir.filePath(name), table); }), message);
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
    QTest::newRow("20 bytes: two records") << Rows{} << record(105, 10, 20, 4) + record(7, 1, 2, 3) + QByteArray(4, '\x01')
                                           << Rows{ { "e-kocka 5", "10", "20", "4" }, { "szikla 7", "1", "2", "3" } };
    QTest::newRow("3 records over 5 entries") << five << record(9, 9, 9, 9) + record(199, 0, 0, 4) + record(99, 65535, 1, 2)
                                              << Rows{ { "szikla 9", "9", "9", "9" }, { "e-kocka 99", "0", "0", "4" },
                                                       { "szikla 99", "65535", "1", "2" } };
    QTest::newRow("cells beyond the end row cleared") << Rows{ { "", "7", "7", "7" }, { "szikla 2", "2", "2", "2" } }
                                                      << record(1, 1, 1, 1) << Rows{ { "szikla 1", "1", "1", "1" } };
    QTest::newRow("rows hidden below a gap emptied") << Rows{ five[0], five[1], { "", "3", "3", "3" }, five[3], five[4] }
                                                     << record(7, 7, 7, 7) << Rows{ { "szikla 7", "7", "7", "7" } };
    QByteArray full;
    Rows fullRows;
    for (int i = 0; i < 198; ++i) {
        full += record(quint16(i % 99 + 1 + (i >= 99 ? 100 : 0)), quint16(i), 0, 0);
        const QString name = i >= 99 ? QStringLiteral("e-kocka %1") : QStringLiteral("szikla %1");
        fullRows.append({ name.arg(i % 99 + 1), QString::number(i), "0", "0" });
    }
    QTest::newRow("198 records") << Rows{} << full << fullRows;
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
    mapfile::load(path, table);
    QCOMPARE(rowsOf(table), after);
}

void TestMapFile::loadFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name"); // where to load from, in the temporary folder
    QTest::addColumn<QString>("message");

    const QByteArray good = record(1, 1, 1, 1);
    const auto badT = [](int index, int t) {
        return QStringLiteral("Record %1 of the map file has t = %2, which names neither a rock (1 to 99) nor an e-cube (101 to 199)")
                .arg(index).arg(t);
    };
    QTest::newRow("t 0") << good + record(0, 1, 1, 1) << "bad.bin" << badT(2, 0);
    QTest::newRow("t 100") << record(100, 1, 1, 1) << "bad.bin" << badT(1, 100);
    QTest::newRow("t 200") << good + good + record(200, 1, 1, 1) << "bad.bin" << badT(3, 200);
    QTest::newRow("t 65535") << record(65535, 1, 1, 1) << "bad.bin" << badT(1, 65535);
    QTest::newRow("199 records") << good.repeated(199) << "bad.bin"
                                 << "The map file holds more than 198 records; the table has room for 198 only";
    QTest::newRow("missing file") << QByteArray() << "missing.bin" << "File not found";
    QTest::newRow("missing folder") << QByteArray() << "nowhere/map.bin" << "File not found";
    QTest::newRow("a folder") << QByteArray() << "." << "File access denied";
}

void TestMapFile::loadFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (!bytes.isEmpty())
        writeAll(dir.filePath(name), bytes);
    MemoryTable table;
    table.setRows(knownRows);
    QCOMPARE(failureOf([&] { mapfile::load(dir.filePath(name), table); }), message);
    QCOMPARE(rowsOf(table), knownRows);
}

void TestMapFile::ioMessages_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("message");
    QTest::newRow("ENOENT") << ENOENT << "File not found";
    QTest::newRow("ENOTDIR") << ENOTDIR << "Invalid filename";
    QTest::newRow("EMFILE") << EMFILE << "Too many open files";
    QTest::newRow("EACCES") << EACCES << "File access denied";
    QTest::newRow("EROFS") << EROFS << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << "Disk full";
    QTest::newRow("EDQUOT") << EDQUOT << "Disk full";
    // Numbers that are also the codes of known causes name no cause of theirs.
    QTest::newRow("EIO") << EIO << "I/O error 5 (Input/output error)";
    QTest::newRow("ENETDOWN") << ENETDOWN << "I/O error 100 (Network is down)";
    QTest::newRow("ENETUNREACH") << ENETUNREACH << "I/O error 101 (Network is unreachable)";
    QTest::newRow("EISCONN") << EISCONN << "I/O error 106 (Transport endpoint is already connected)";
}

void TestMapFile::ioMessages()
{
    QFETCH(int, err);
    QFETCH(QString, message);
    QCOMPARE(fileio::errorMessage(err), message);
}

void TestMapFile::saveFaults_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("replaced");

    const QString eio = QStringLiteral("I/O error 5 (Input/output error)");
    QTest::newRow("look at the target") << int(FaultyCalls::Stat) << 1 << EACCES << 0 << "File access denied" << false;
    QTest::newRow("create the temporary file") << int(FaultyCalls::Open) << 1 << EMFILE << 0 << "Too many open files" << false;
    QTest::newRow("keep the permissions") << int(FaultyCalls::Fchmod) << 1 << EPERM << 0 << "File access denied" << false;
    QTest::newRow("first write") << int(FaultyCalls::Write) << 1 << EIO << 0 << eio << false;
    QTest::newRow("write after part") << int(FaultyCalls::Write) << 3 << ENOSPC << 8 << "Disk full" << false;
    QTest::newRow("write takes nothing") << int(FaultyCalls::Write) << 2 << 0 << 8 << "Disk full" << false;
    QTest::newRow("unknown errno") << int(FaultyCalls::Write) << 1 << ENETDOWN << 0 << "I/O error 100 (Network is down)" << false;
    QTest::newRow("sync to disk") << int(FaultyCalls::Fdatasync) << 1 << EIO << 0 << eio << false;
    QTest::newRow("close") << int(FaultyCalls::Close) << 1 << EIO << 0 << eio << false;
    QTest::newRow("close over quota") << int(FaultyCalls::Close) << 1 << EDQUOT << 0 << "Disk full" << false;
    QTest::newRow("rename") << int(FaultyCalls::Rename) << 1 << EIO << 0 << eio << false;
    QTest::newRow("open the folder") << int(FaultyCalls::Open) << 2 << EIO << 0 << eio << true;
    QTest::newRow("sync the folder") << int(FaultyCalls::Fsync) << 1 << EIO << 0 << eio << true;
}

void TestMapFile::saveFaults()
{
    QFETCH(int, call);
    QFETCH(int, nth);
    QFETCH(int, err);
    QFETCH(int, chunk);
    QFETCH(QString, message);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    const QByteArray before = record(7, 7, 7, 7);
    writeAll(path, before);
    MemoryTable table;
    table.setRows(knownRows);
    FaultyCalls calls(FaultyCalls::Call(call), nth, err, size_t(chunk));
    QCOMPARE(failureOf([&] { mapfile::save(path, table, calls); }), message);
    QVERIFY(calls.failed());
    QCOMPARE(readAll(path), replaced ? readAll(QStringLiteral(TERKEP_FIXTURES "/known.bin")) : before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{ "map.bin" });
}

void TestMapFile::loadFaults_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("message");

    const int read = FaultyCalls::Read;
    const QString eio = QStringLiteral("I/O error 5 (Input/output error)");
    // Reads move 100 records at a time, so these fail partway through.
    QTest::newRow("read error after 100 of 150") << 150 << read << 2 << EIO << eio;
    QTest::newRow("read error after 100 of 200") << 200 << read << 2 << EIO << eio;
    QTest::newRow("file ends before its size") << 150 << read << 2 << 0 << "Read beyond end of file";
    QTest::newRow("first read") << 3 << read << 1 << ENETUNREACH << "I/O error 101 (Network is unreachable)";
    QTest::newRow("look at the file") << 3 << int(FaultyCalls::Stat) << 1 << EACCES << "File access denied";
    QTest::newRow("open") << 3 << int(FaultyCalls::Open) << 1 << EMFILE << "Too many open files";
    QTest::newRow("look at the open file") << 3 << int(FaultyCalls::Fstat) << 1 << EIO << eio;
    QTest::newRow("close") << 3 << int(FaultyCalls::Close) << 1 << EIO << eio;
}

void TestMapFile::loadFaults()
{
    QFETCH(int, records);
    QFETCH(int, call);
    QFETCH(int, nth);
    QFETCH(int, err);
    QFETCH(QString, message);

    const QString path = m_dir.filePath(QStringLiteral("faults.bin"));
    writeAll(path, record(1, 2, 3, 4).repeated(records));
    MemoryTable table;
    table.setRows(knownRows);
    FaultyCalls calls(FaultyCalls::Call(call), nth, err, 100 * 8);
    QCOMPARE(failureOf([&] { mapfile::load(path, table, calls); }), message);
    QVERIFY(calls.failed());
    QCOMPARE(rowsOf(table), knownRows);
}

void TestMapFile::onlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saving");
    QTest::newRow("load a FIFO") << "fifo" << false;
    QTest::newRow("save over a FIFO") << "fifo" << true;
    QTest::newRow("load a device") << "device" << false;
    QTest::newRow("save over a device") << "device" << true;
}

void TestMapFile::onlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, saving);
    QTemporaryDir dir;
    QString path = QStringLiteral("/dev/null");
    if (kind == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("map.bin"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    }
    MemoryTable table;
    table.setRows(knownRows);
    // A FIFO nobody writes to would block an open or a read for good.
    const QString message = failureOf([&] {
        if (saving)
            mapfile::save(path, table);
        else
            mapfile::load(path, table);
    });
    QCOMPARE(message, QLatin1Char('\'') + path + QStringLiteral("' is not a regular file, so it cannot hold a map"));
    QCOMPARE(rowsOf(table), knownRows);
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(info.st_mode) : S_ISCHR(info.st_mode));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".map")),
             QStringList());
}

void TestMapFile::symbolicLinkIsFollowed()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.bin"));
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    writeAll(real, record(7, 7, 7, 7));
    QVERIFY(QFile::link(real, link));
    MemoryTable table;
    table.setRows(knownRows);
    mapfile::save(link, table);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), readAll(QStringLiteral(TERKEP_FIXTURES "/known.bin")));
    MemoryTable loaded;
    mapfile::load(link, loaded);
    QCOMPARE(rowsOf(loaded), knownRows);
}

void TestMapFile::saveKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0604") << 0604;
    QTest::newRow("0444") << 0444;
}

void TestMapFile::saveKeepsPermissions()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    const QByteArray before = record(7, 7, 7, 7);
    writeAll(path, before);
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    MemoryTable table;
    table.setRows(knownRows);
    const QString message = failureOf([&] { mapfile::save(path, table); });
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), mode);
    // Only root may replace a file it may not write.
    if (!(mode & 0200) && geteuid() != 0) {
        QCOMPARE(message, QStringLiteral("File access denied"));
        QCOMPARE(readAll(path), before);
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(readAll(path), readAll(QStringLiteral(TERKEP_FIXTURES "/known.bin")));
    }
}

QTEST_GUILESS_MAIN(TestMapFile)
#include "tst_mapfile.moc"
