/*
 * Checks the recovery file through its public calls: encode and decode on bytes in memory, and
 * recovery::File on real files in temporary folders. The sample from someContents() is the common
 * input, compared after a round trip, spoiled byte by byte for the refusals, or left on disk as a
 * stopped editor's work. Constructing a File chooses its slot, a recovery-N.json with a .lock
 * beside it, so the disk tests first lay out files, locks and ages and then construct one. They
 * judge it by path(), leftOver() and what is on disk afterwards.
 */
#include "support/files.h"
#include "table/failure.h"
#include "table/objecttable.h"
#include "table/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <utime.h>

namespace {

// Builds an equal value at every call, so a test can write one copy and compare with another. The
// damage rows replace exact pieces of its encoded text, so a change to cell 0, cell 1 or the map
// bytes must be carried over to them.
recovery::Contents someContents()
{
    recovery::Contents contents;
    // A full table's worth of cells, since decode refuses one cell more or fewer. Those not set
    // below are null strings, which QString compares equal to the empty ones a file may give back.
    contents.cells = QVector<QString>(ObjectTable::EntryRows * ObjectTable::ColumnCount);
    contents.cells[0] = QStringLiteral("szikla 1");
    contents.cells[1] = QStringLiteral("70000");          // more than the map file holds
    contents.cells[2] = QStringLiteral(" 12 cm \"x\"\n"); // as typed
    contents.cells[7] = QStringLiteral("árvíztűrő tükörfúrógép");
    contents.cells.last() = QString(3000, QLatin1Char('z'));
    contents.mapFile = QStringLiteral("/srv/pálya/map.bin");
    // The length 8 is needed because the data holds zero bytes: without it the array would end
    // before the first of them and keep one byte.
    contents.mapBytes = QByteArray("\x01\x00\x0a\x00\x14\x00\x1e\x00", 8);
    return contents;
}

} // namespace

// The recovery file: what it holds, what is refused as damaged, and whose it is.
class TestRecovery : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    // Qt Test runs a slot once for each row its _data partner adds, matching the two by name, so
    // both must be renamed together.
    void damaged_data();
    void damaged();
    void twoEditorsTwoFiles();
    void leftOverIsTakenOver();
    void anOldLockOfARunningEditorHolds();
    void aLockNamingNoLiveEditor_data();
    void aLockNamingNoLiveEditor();
    void somethingElseInTheFilesPlace_data();
    void somethingElseInTheFilesPlace();
    void aNameInUseIsNotTaken_data();
    void aNameInUseIsNotTaken();
    void theLongestCellRoundTrips();
    void aDamagedFileIsSetAside();
    void interruptedWritesAreCleared();
};

void TestRecovery::roundTrip()
{
    const recovery::Contents contents = someContents();
    const recovery::Contents back = recovery::decode(recovery::encode(contents));
    QCOMPARE(back.cells, contents.cells);
    QCOMPARE(back.mapFile, contents.mapFile);
    QCOMPARE(back.mapBytes, contents.mapBytes);
    // An earlier editor's file, without the map's bytes, is read as it was written.
    recovery::Contents earlier = contents;
    // mapBytes is optional: without a value the key is left out altogether, and decode gives
    // nullopt back rather than an empty array.
    earlier.mapBytes.reset();
    const QByteArray bytes = recovery::encode(earlier);
    QVERIFY(!bytes.contains("mapBytes"));
    QCOMPARE(recovery::decode(bytes).mapBytes, std::nullopt);
}

void TestRecovery::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One good encoding is the base for the spoiled rows. replace() changes its array in place, so
    // each row works on a copy. A pattern that no longer matches would leave the row undamaged,
    // and damaged() would then fail on it.
    const QByteArray good = recovery::encode(someContents());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("another version") << QByteArray(good).replace("\"version\":1", "\"version\":2");
    // Takes out cell 0 with its comma, leaving valid JSON with one cell too few: the count is what
    // must be noticed here, not the syntax.
    QTest::newRow("a cell short") << QByteArray(good).replace("[\"szikla 1\",", "[");
    QTest::newRow("a cell too many") << QByteArray(good).replace("[\"szikla 1\",", "[\"\",\"szikla 1\",");
    QTest::newRow("a cell that is a number") << QByteArray(good).replace("\"70000\"", "70000");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // One character over the limit. A cell of exactly CellLimit characters must pass, as
    // theLongestCellRoundTrips() checks, so the limit itself is allowed.
    QTest::newRow("a cell longer than the editor takes")
            << QByteArray(good).replace("\"70000\"", "\"" + QByteArray(recovery::CellLimit + 1, 'z') + "\"");
    QTest::newRow("a cell of a megabyte")
            << QByteArray(good).replace("\"70000\"", "\"" + QByteArray(1024 * 1024, 'z') + "\"");
    // The star is outside the Base64 alphabet. Qt's default decoding skips such characters, so
    // this row needs a decoder that stops at them.
    QTest::newRow("the map's bytes not Base64") << QByteArray(good).replace("\"mapBytes\":\"", "\"mapBytes\":\"*");
    // The text replaced is the Base64 form of the sample's eight bytes: 01 00 0a gives AQAK, 00 14
    // 00 gives ABQA, and 1e 00 gives HgA=.
    QTest::newRow("the map's bytes a number") << QByteArray(good).replace("\"mapBytes\":\"AQAKABQAHgA=\"", "\"mapBytes\":1");
}

void TestRecovery::damaged()
{
    QFETCH(QByteArray, bytes);
    const QString message = failureOf([&] { recovery::decode(bytes); });
    QVERIFY2(message.startsWith(QStringLiteral("The recovery file is damaged")), qPrintable(message));
}

void TestRecovery::twoEditorsTwoFiles()
{
    QTemporaryDir dir;
    recovery::File first(dir.path(), fileio::SystemCalls::system());
    recovery::File second(dir.path(), fileio::SystemCalls::system());
    // Nothing has been written yet, so a slot is claimed at construction and not at the first
    // write.
    QVERIFY(first.path() != second.path());
    first.write(someContents());
    // The second editor neither takes nor offers the first one's file.
    recovery::File third(dir.path(), fileio::SystemCalls::system());
    QVERIFY(!third.leftOver());
    QVERIFY(third.path() != first.path());
    QCOMPARE(first.read().cells, someContents().cells);
}

void TestRecovery::leftOverIsTakenOver()
{
    QTemporaryDir dir;
    QString left;
    {
        // The inner block ends this object without remove(), as when an editor stops with unsaved
        // work: the file stays and its slot can be taken over.
        recovery::File stopped(dir.path(), fileio::SystemCalls::system());
        stopped.write(someContents());
        left = stopped.path();
    }
    recovery::File next(dir.path(), fileio::SystemCalls::system());
    QVERIFY(next.leftOver());
    QCOMPARE(next.path(), left);
    QCOMPARE(next.read().mapFile, someContents().mapFile);
    next.remove();
    QVERIFY(!QFile::exists(left));
    QVERIFY(!next.leftOver());
    next.remove(); // nothing there is no failure
}

void TestRecovery::anOldLockOfARunningEditorHolds()
{
    QTemporaryDir dir;
    recovery::File running(dir.path(), fileio::SystemCalls::system());
    running.write(someContents());
    // An hour-old lock of a process that still runs is not stale.
    const QString lock = QString(running.path()).replace(QStringLiteral(".json"), QStringLiteral(".lock"));
    QVERIFY(QFile::exists(lock));
    const time_t old = QDateTime::currentDateTime().addSecs(-3600).toSecsSinceEpoch();
    const utimbuf times{ old, old };
    // Sets only the file's times back, leaving the lock's content as it was, so age is the one
    // thing that could make it look stale.
    QCOMPARE(utime(QFile::encodeName(lock).constData(), &times), 0);
    recovery::File other(dir.path(), fileio::SystemCalls::system());
    QVERIFY(!other.leftOver());
    QVERIFY(other.path() != running.path());
}

namespace {

// Sets a file's access and modification times to the given number of seconds ago. Writing to the
// file renews them, so call this after the last write.
void age(const QString &path, int seconds)
{
    const time_t then = QDateTime::currentDateTime().addSecs(-seconds).toSecsSinceEpoch();
    const utimbuf times{ then, then };
    QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

void TestRecovery::aLockNamingNoLiveEditor_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("rmlockAge"); // of an empty .rmlock beside it, or -1 for none
    // The lock's lines are process number, application name and host. The host is this machine, so
    // the number can be checked here, and 2147483000 is far above 4194304, the highest limit Linux
    // allows for process numbers.
    const QByteArray dead = "2147483000\nterkepszerkeszto\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    // A dead editor's lock, and the guard of its removal left half made by
    // a start killed while it made it.
    QTest::newRow("a dead editor's, a half-made removal guard beside it")
            << dead << 3600 << true << 6;
    QTest::newRow("a dead editor's") << dead << 3600 << true << -1;
    // Stopped between creating its lock and writing into it.
    QTest::newRow("empty, a minute old: its editor is gone") << QByteArray() << 60 << true << -1;
    // Its editor may be writing it this moment.
    QTest::newRow("empty, just made") << QByteArray() << 0 << false << -1;
    // As a power cut can leave it.
    QTest::newRow("NUL bytes, an hour old") << QByteArray(96, '\0') << 3600 << true << -1;
    QTest::newRow("text, an hour old") << QByteArray("garbage") << 3600 << true << -1;
    QTest::newRow("NUL bytes, just made") << QByteArray(96, '\0') << 0 << false << -1;
    // No process has that number.
    QTest::newRow("PID 0, an hour old") << QByteArray("0\nterkepszerkeszto\nhost\n") << 3600 << true << -1;
    // A running editor's, however old: this very process.
    QTest::newRow("a live editor's, an hour old")
            << QByteArray::number(QCoreApplication::applicationPid()) + "\n"
                    + QCoreApplication::applicationName().toUtf8() + "\n" + QSysInfo::machineHostName().toUtf8() + "\n"
            << 3600 << false << -1;
}

void TestRecovery::aLockNamingNoLiveEditor()
{
    QFETCH(int, age);
    QFETCH(bool, taken);
    QFETCH(QByteArray, content);
    QFETCH(int, rmlockAge);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("recovery-1.json"));
    writeAll(file, recovery::encode(someContents()));
    const QString lock = dir.filePath(QStringLiteral("recovery-1.lock"));
    // Written before it is aged, since writing would make it new again. The fetched variable age
    // hides the helper of that name, hence the :: in the calls.
    writeAll(lock, content);
    ::age(lock, age);
    if (rmlockAge >= 0) {
        writeAll(lock + QStringLiteral(".rmlock"), QByteArray());
        ::age(lock + QStringLiteral(".rmlock"), rmlockAge);
    }
    recovery::File next(dir.path(), fileio::SystemCalls::system());
    QCOMPARE(next.leftOver(), taken);
    // A lock that holds sends the new editor to another slot; a stale one gives it this very file.
    // For the empty lock, 60 seconds old means taken and 0 seconds means not.
    QCOMPARE(next.path() == file, taken);
    // True for both outcomes: finding left work, or passing it by, must not delete it.
    QVERIFY(QFile::exists(file));
}

void TestRecovery::somethingElseInTheFilesPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to another file") << "link";
    QTest::newRow("a link to a recovery file") << "link to recovery";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO") << "fifo";
}

void TestRecovery::somethingElseInTheFilesPlace()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("other.json"));
    // For "link to recovery" the target is a valid recovery file, so its content gives no reason
    // to refuse: the link itself has to be noticed.
    writeAll(other, kind == QLatin1String("link to recovery") ? recovery::encode(someContents()) : QByteArray("keep"));
    const QByteArray before = readAll(other);
    const auto plant = [&](const QString &path) {
        // The name must be free first, because link, mkdir and mkfifo all fail on one that exists.
        QFile::remove(path);
        if (kind.startsWith(QLatin1String("link")))
            QVERIFY(QFile::link(other, path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
    QString planted;
    {
        // Planted while an editor runs: its write refuses, and the slot is left.
        recovery::File running(dir.path(), fileio::SystemCalls::system());
        running.write(someContents());
        planted = running.path();
        plant(planted);
        QVERIFY(!failureOf([&] { running.write(someContents()); }).isEmpty());
        // Must neither fail nor delete the planted thing, which the last check of this test still
        // expects in its place.
        running.remove();
        running.takeNextSlot();
        QVERIFY(running.path() != planted);
        running.write(someContents());
        QCOMPARE(running.read().cells, someContents().cells);
    }
    QCOMPARE(readAll(other), before);
    // Found at the start: not offered, and not taken.
    recovery::File next(dir.path(), fileio::SystemCalls::system());
    // The block above ended with work in the slot it had moved to, so this editor may well find
    // that; what it must not choose is the planted name.
    QVERIFY(next.path() != planted);
    next.write(someContents());
    QCOMPARE(readAll(other), before);
    // exists() follows a link and is false when the target is missing, so isSymLink() looks at the
    // link itself.
    QVERIFY(QFileInfo::exists(planted) || QFileInfo(planted).isSymLink());
}

void TestRecovery::aNameInUseIsNotTaken_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to nowhere") << "link";
}

// With no left work anywhere, a slot whose name something else holds is
// passed over: the new file goes to the next free one.
void TestRecovery::aNameInUseIsNotTaken()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("recovery-1.json"));
    // A link to nowhere looks like a free name to a check that follows links, yet the name is in
    // use.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(first));
    else
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), first));
    recovery::File file(dir.path(), fileio::SystemCalls::system());
    QVERIFY(!file.leftOver());
    QCOMPARE(file.path(), dir.filePath(QStringLiteral("recovery-2.json")));
}

// A cell as long as the table takes, of characters the file writes six
// bytes each, is no sign of damage.
void TestRecovery::theLongestCellRoundTrips()
{
    recovery::Contents contents = someContents();
    contents.cells[5] = QString(recovery::CellLimit, QChar(1));
    QCOMPARE(recovery::decode(recovery::encode(contents)).cells, contents.cells);
}

void TestRecovery::aDamagedFileIsSetAside()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("recovery-1.json"));
    writeAll(file, QByteArray("{\"version\":1,"));
    recovery::File next(dir.path(), fileio::SystemCalls::system());
    // A damaged file counts as left work until it is read: leftOver() is true here, and read() is
    // what fails.
    QVERIFY(next.leftOver());
    QVERIFY(!failureOf([&] { next.read(); }).isEmpty());
    // Moves the file away under the returned name, with its bytes unchanged. The slot stays with
    // this object, so the next write goes to the same path.
    const QString aside = next.setAside();
    QVERIFY2(QFileInfo(aside).fileName().startsWith(QStringLiteral("recovery-1.damaged-")), qPrintable(aside));
    QCOMPARE(readAll(aside), QByteArray("{\"version\":1,"));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!next.leftOver());
    next.write(someContents());
    QCOMPARE(next.path(), file);
    // Damaged again within the same second: the earlier copy stays as it was.
    writeAll(file, QByteArray("{\"version\":2,"));
    const QString second = next.setAside();
    QVERIFY(second != aside);
    QCOMPARE(readAll(aside), QByteArray("{\"version\":1,"));
    QCOMPARE(readAll(second), QByteArray("{\"version\":2,"));
}

void TestRecovery::interruptedWritesAreCleared()
{
    QTemporaryDir dir;
    // The first two names have a number as their slot and are cleared. ".recovery-x.json.5" has
    // none and ".map.bin.9" belongs to another file, so both must stay. The four have the same
    // age, which leaves the name to decide.
    for (const char *name : { ".recovery-1.json.123", ".recovery-12.json.77", ".recovery-x.json.5", ".map.bin.9" }) {
        writeAll(dir.filePath(QLatin1String(name)), "left");
        ::age(dir.filePath(QLatin1String(name)), 600);
    }
    recovery::File next(dir.path(), fileio::SystemCalls::system());
    // Names starting with a dot are hidden, so without QDir::Hidden the list would be empty. The
    // pattern keeps the editor's own recovery-1.lock out of it, and sorting by name fixes the
    // order compared.
    QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral(".*") }, QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{ ".map.bin.9", ".recovery-x.json.5" }));
}

// Makes a QCoreApplication, which the process number and application name in the live editor's
// lock rely on, and needs no display.
QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
