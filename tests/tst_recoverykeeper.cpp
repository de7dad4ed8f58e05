#include "support/faultycalls.h"
#include "support/files.h"
#include "table/mapdocument.h"
#include "table/objecttable.h"
#include "table/recovery.h"
#include "table/recoverykeeper.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

// A disk that refuses every rename while full is set.
class FullDisk : public fileio::SystemCalls
{
public:
    bool full = false;
    int rename(const char *from, const char *to) override
    {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return SystemCalls::rename(from, to);
    }
};

} // namespace

// The recovery keeper on its own: what it offers of a stopped editor's work,
// what it sets aside, where it goes when its slot is taken, and how often it
// tells of a disk that keeps failing.
class TestRecoveryKeeper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void leftWorkIsOffered_data();
    void leftWorkIsOffered();
    void damagedWorkIsSetAside();
    void unreadWorkStaysForTheNextStart_data();
    void unreadWorkStaysForTheNextStart();
    void aPlantedFolderSendsTheWorkToTheNextSlot();
    void aFailingDiskIsToldOnce();
    void aFailedRemovalSaysSo();
    void anUnusableFolderIsTold_data();
    void anUnusableFolderIsTold();
    void anotherHostsLockIsTold_data();
    void anotherHostsLockIsTold();
    void closingBeforeTheOfferKeepsTheWork();
    void aHalfDoneEditIsNotUnsavedWork();

private:
    QString slot(int n) const { return m_folder + QStringLiteral("/recovery-%1.json").arg(n); }
    void leave(const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestRecoveryKeeper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("keep"));
}

void TestRecoveryKeeper::leave(const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(m_folder));
    writeAll(slot(1), bytes);
}

void TestRecoveryKeeper::leftWorkIsOffered_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

void TestRecoveryKeeper::leftWorkIsOffered()
{
    QFETCH(bool, restore);
    MemoryTable stopped;
    stopped.setRows({ { "szikla 1", "1", "2", "3" }, { "", "", "", "" }, { "", "x", "", "" } });
    leave(recovery::encode({ stopped.cells(), QString(), std::nullopt }));
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, fileio::SystemCalls::system());
    // Until it has been offered, the stopped editor's file stays as it is.
    keeper.write();
    QVERIFY(QFile::exists(slot(1)));
    QList<int> asked;
    QStringList shown;
    const auto left = keeper.offer([&](int rows) { asked << rows; return restore; },
                                   [&](const QString &message) { shown << message; });
    QCOMPARE(asked, QList<int>{ 2 });
    QVERIFY(shown.isEmpty());
    QCOMPARE(left.has_value(), restore);
    if (restore)
        QCOMPARE(left->cells, stopped.cells());
    // Declined, the work is gone; restored, it stays until the table is saved.
    QCOMPARE(QFile::exists(slot(1)), restore);
}

void TestRecoveryKeeper::damagedWorkIsSetAside()
{
    leave("{\"cells\": [");
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, fileio::SystemCalls::system());
    QStringList shown;
    bool asked = false;
    QVERIFY(!keeper.offer([&](int) { return asked = true; }, [&](const QString &message) { shown << message; }));
    QVERIFY(!asked);
    QCOMPARE(shown.size(), 1);
    const QStringList aside = QDir(m_folder).entryList({ QStringLiteral("recovery-1.damaged-*.json") });
    QCOMPARE(aside.size(), 1);
    QVERIFY2(shown[0].contains(aside[0]), qPrintable(shown[0]));
    QCOMPARE(readAll(m_folder + QLatin1Char('/') + aside[0]), QByteArray("{\"cells\": ["));
    QVERIFY(!QFile::exists(slot(1)));
}

void TestRecoveryKeeper::unreadWorkStaysForTheNextStart_data()
{
    QTest::addColumn<bool>("intact");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("said");
    // The disk fails the open of an intact file.
    QTest::newRow("an intact file not read") << true << int(FaultyCalls::Open) << EIO << "offered at the next start";
    // A damaged file that cannot be renamed aside is the only copy of that work.
    QTest::newRow("a damaged file not set aside") << false << int(FaultyCalls::Rename) << EACCES
                                                  << "it stays where it is";
}

// A stopped editor's file that cannot be handled now stays as it is: this
// editor keeps its own work in another slot and never writes over it.
void TestRecoveryKeeper::unreadWorkStaysForTheNextStart()
{
    QFETCH(bool, intact);
    QFETCH(int, call);
    QFETCH(int, err);
    QFETCH(QString, said);
    MemoryTable stopped;
    stopped.setRows({ { "szikla 1", "1", "2", "3" } });
    const QByteArray left = intact ? recovery::encode({ stopped.cells(), QString(), std::nullopt })
                                   : QByteArray("{\"cells\": [");
    leave(left);
    {
        FaultyCalls calls(FaultyCalls::Call(call), 1, err);
        MapDocument document(fileio::SystemCalls::system());
        RecoveryKeeper keeper(document, m_folder, calls);
        QStringList shown;
        QVERIFY(!keeper.offer([](int) { return true; }, [&](const QString &message) { shown << message; }));
        QVERIFY(calls.failed());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(said), qPrintable(shown[0]));
        document.table().setCell(ObjectTable::Name, 1, QStringLiteral("e-kocka 1"));
        keeper.write();
        QVERIFY(QFile::exists(slot(2)));
        QCOMPARE(readAll(slot(1)), left);
        QVERIFY(QDir(m_folder).entryList({ QStringLiteral("*damaged*") }).isEmpty());
    }
    if (!intact)
        return;
    // The next start offers it.
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, fileio::SystemCalls::system());
    const auto restored = keeper.offer([](int) { return true; }, [](const QString &) {});
    QVERIFY(restored);
    QCOMPARE(restored->cells, stopped.cells());
}

void TestRecoveryKeeper::aPlantedFolderSendsTheWorkToTheNextSlot()
{
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, fileio::SystemCalls::system());
    keeper.offer([](int) { return true; }, [](const QString &) {});
    QVERIFY(QDir().mkpath(slot(1)));
    QSignalSpy failed(&keeper, &RecoveryKeeper::failed);
    QSignalSpy moved(&keeper, &RecoveryKeeper::moved);
    // Told only once the copy is there, and only once no box is open: a box
    // may delay the telling, never the copy.
    bool thereWhenTold = false;
    connect(&keeper, &RecoveryKeeper::moved, this, [&] { thereWhenTold = QFile::exists(slot(2)); });
    bool boxOpen = true;
    keeper.setBusy([&] { return boxOpen; });
    document.table().setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
    keeper.write();
    QVERIFY(QFile::exists(slot(2)));
    QTest::qWait(300);
    QCOMPARE(moved.size(), 0);
    boxOpen = false;
    QTRY_COMPARE(moved.size(), 1);
    QCOMPARE(failed.size(), 0);
    QVERIFY(moved[0][0].toString().contains(slot(2)));
    QVERIFY(thereWhenTold);
    QVERIFY(QFileInfo(slot(1)).isDir());
    QCOMPARE(recovery::decode(readAll(slot(2))).cells, document.table().cells());
}

// A copy no longer needed that cannot be removed is told as what it is:
// nothing is lost.
void TestRecoveryKeeper::aFailedRemovalSaysSo()
{
    FaultyCalls calls;
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, calls);
    keeper.offer([](int) { return true; }, [](const QString &) {});
    QSignalSpy failed(&keeper, &RecoveryKeeper::failed);
    document.table().setCell(ObjectTable::X, 1, QStringLiteral("1"));
    keeper.write();
    QVERIFY(QFile::exists(slot(1)));
    document.markSaved();
    calls.failNext(FaultyCalls::Unlink);
    keeper.write();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][0].toString(),
             QStringLiteral("The background copy %1 is no longer needed, but it could not be removed: I/O error 5 "
                            "(Input/output error). Nothing is lost; the next start may offer it again")
                     .arg(slot(1)));
}

// Work locked by an editor on another machine, which cannot be checked from
// here, is said to be there, once, and why it is not offered; it stays as it
// is. Qt 6 writes its locks with the machine's id after the host.
void TestRecoveryKeeper::anotherHostsLockIsTold_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QString>("host");
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    QTest::newRow("an older three-line lock") << QByteArray("4242\nterkepszerkeszto\nmasik-gep\n") << "masik-gep";
    QTest::newRow("Qt's lock, another host") << QByteArray("4242\nterkepszerkeszto\nmasik-gep\n0123456789abcdef\n")
                                            << "masik-gep";
    QTest::newRow("Qt's lock, this host's name on another machine")
            << QByteArray("4242\nterkepszerkeszto\n" + here + "\nfedcba9876543210-not-this-one\n") << QString::fromUtf8(here);
}

void TestRecoveryKeeper::anotherHostsLockIsTold()
{
    QFETCH(QByteArray, lock);
    QFETCH(QString, host);
    MemoryTable stopped;
    stopped.setRows({ { "szikla 7", "1", "2", "3" } });
    const QByteArray left = recovery::encode({ stopped.cells(), QString(), std::nullopt });
    leave(left);
    writeAll(m_folder + QStringLiteral("/recovery-1.lock"), lock);
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, fileio::SystemCalls::system());
    QStringList shown;
    int asked = 0;
    QVERIFY(!keeper.offer([&](int) { return ++asked, true; }, [&](const QString &text) { shown << text; }));
    QCOMPARE(asked, 0);
    QCOMPARE(shown, QStringList{ QStringLiteral("The unsaved work in %1 is locked by an editor on the host %2, for 0 "
                                                "minutes now, which cannot be checked from here, so it is not offered; "
                                                "it stays where it is. To take it over, save it in that editor and "
                                                "close it; if that editor no longer runs, remove %3")
                                         .arg(slot(1), host, m_folder + QStringLiteral("/recovery-1.lock")) });
    QCOMPARE(readAll(slot(1)), left);
}

// A recovery folder that cannot be used is told with its cause and what it
// means; after a save, once it works again, that is told too.
void TestRecoveryKeeper::anUnusableFolderIsTold_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only") << false << "the file system is read-only";
    QTest::newRow("full") << true << "Disk full";
}

void TestRecoveryKeeper::anUnusableFolderIsTold()
{
    QFETCH(bool, full);
    QFETCH(QString, cause);
    Tmpfs fs(QStringLiteral("size=16k"));
    if (!fs.mounted())
        QSKIP("needs root and a tmpfs mount for a folder that refuses writes");
    const QString folder = fs.path(QStringLiteral("recovery"));
    QVERIFY(QDir().mkpath(folder));
    const QString filler = fs.path(QStringLiteral("filler"));
    if (full) {
        QFile file(filler);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'x');
        while (file.write(block) == block.size()) {
        }
    } else {
        QVERIFY(fs.makeReadOnly());
    }
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, folder, fileio::SystemCalls::system());
    QSignalSpy moved(&keeper, &RecoveryKeeper::moved);
    QStringList shown;
    keeper.offer([](int) { return true; }, [&](const QString &text) { shown << text; });
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(folder) && shown[0].contains(cause) && shown[0].contains(QStringLiteral("save it often")),
             qPrintable(shown[0]));
    // Usable again, the next save takes it, and says so once.
    if (full)
        QVERIFY(QFile::remove(filler));
    else
        QVERIFY(fs.makeWritable());
    QTemporaryDir maps;
    document.table().setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
    for (int column = ObjectTable::X; column <= ObjectTable::R; ++column)
        document.table().setCell(column, 1, QStringLiteral("5"));
    document.save(maps.filePath(QStringLiteral("map.bin")));
    QTRY_COMPARE(moved.size(), 1);
    QVERIFY2(moved[0][0].toString().contains(QStringLiteral("kept again")), qPrintable(moved[0][0].toString()));
    document.save(maps.filePath(QStringLiteral("map.bin")));
    QTest::qWait(50);
    QCOMPARE(moved.size(), 1);
    document.table().setCell(ObjectTable::X, 1, QStringLiteral("6"));
    keeper.write();
    QVERIFY(QFile::exists(folder + QStringLiteral("/recovery-1.json")));
}

void TestRecoveryKeeper::aFailingDiskIsToldOnce()
{
    FullDisk disk;
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, disk);
    keeper.offer([](int) { return true; }, [](const QString &) {});
    QSignalSpy failed(&keeper, &RecoveryKeeper::failed);
    disk.full = true;
    for (int change = 1; change <= 3; ++change) {
        document.table().setCell(ObjectTable::X, 1, QString::number(change));
        keeper.write();
    }
    QCOMPARE(failed.size(), 1);
    // Which copy failed, where, and the platform's reason.
    QCOMPARE(failed[0][0].toString(),
             QStringLiteral("The background copy of the unsaved work could not be written to %1: Disk full – no space "
                            "is left on the disk that holds the file. The work in the window is as it was; save it to "
                            "keep it")
                     .arg(slot(1)));
    QVERIFY(!QFile::exists(slot(1)));
    // Once a write has gone through, the next failure is told again.
    disk.full = false;
    keeper.write();
    QVERIFY(QFile::exists(slot(1)));
    disk.full = true;
    document.table().setCell(ObjectTable::X, 1, QStringLiteral("9"));
    keeper.write();
    QCOMPARE(failed.size(), 2);
}

// A window closed before the offer came (at once after its start) leaves
// a stopped editor's work for the next start.
void TestRecoveryKeeper::closingBeforeTheOfferKeepsTheWork()
{
    MemoryTable stopped;
    stopped.setRows({ { "szikla 1", "1", "2", "3" } });
    const QByteArray left = recovery::encode({ stopped.cells(), QString(), std::nullopt });
    leave(left);
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, fileio::SystemCalls::system());
    keeper.discard();
    QCOMPARE(readAll(slot(1)), left);
}

// While a placement waits on its diameter box the table is half changed;
// a copy made then holds the table before it, and from a saved table that
// is no work to keep.
void TestRecoveryKeeper::aHalfDoneEditIsNotUnsavedWork()
{
    MapDocument document(fileio::SystemCalls::system());
    RecoveryKeeper keeper(document, m_folder, fileio::SystemCalls::system());
    QVERIFY(!keeper.offer([](int) { return true; }, [](const QString &) {}));
    document.edit(QStringLiteral("Elhelyezés"), [&] {
        document.table().setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
        keeper.write();
        return false;
    });
    QVERIFY(!QFile::exists(slot(1)));
}

QTEST_GUILESS_MAIN(TestRecoveryKeeper)
#include "tst_recoverykeeper.moc"
