#include "support/files.h"
#include "support/maps.h"
#include "support/manualclock.h"
#include "table/filefollower.h"
#include "table/mapdocument.h"
#include "table/objecttable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Another program's new versions of the followed file, with and without
// unsaved changes in the table, and while the question about one is open.
class TestFileFollower : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void declinedVersionIsNotAskedAgain();
    void versionWrittenWhileAskingLoadsAfterwards();
    void writeInPlaceAfterARenameSave();
    void aBusyFileAsksOnce();
    void theLastVersionOfALongBurstIsAsked();
    void aFileBeingWrittenIsNotShownHalf();
    void aFileCutShortIsReported();
    void aVersionChosenBringsNoNotice_data();
    void aVersionChosenBringsNoNotice();
    void aFolderMadeLaterIsFollowed();
    void aRenamedVersionIsTakenAtOnce();
    void aSteadyWriterIsNeverWaitedFor_data();
    void aSteadyWriterIsNeverWaitedFor();

private:
    // Another program's safe save: a temporary file renamed over the followed one.
    void replace(const QByteArray &bytes);
    // Lets the folder's watch tell what changed, and moves the follower's
    // clock on by milliseconds, ten at a time, waking it as a timer would.
    void pass(int milliseconds);
    // Passes time until done says so or limit milliseconds have passed.
    bool passUntil(const std::function<bool()> &done, int limit);
    QString name() { return m_document->table().cell(ObjectTable::Name, 1); }
    void makeUnsaved() { m_document->table().setCell(ObjectTable::Name, 5, QStringLiteral("szikla 9")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<FileFollower> m_follower;
    ManualClock *m_clock = nullptr;
    QStringList m_asked;
};

void TestFileFollower::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("map.bin"));
    writeAll(m_path, record(1, 100, 100, 10));
    m_document = std::make_unique<MapDocument>(fileio::SystemCalls::system());
    auto clock = std::make_unique<ManualClock>();
    m_clock = clock.get();
    m_follower = std::make_unique<FileFollower>(*m_document, fileio::SystemCalls::system(), nullptr, std::move(clock));
    m_asked.clear();
    m_document->load(m_path);
    m_follower->follow(m_path);
}

void TestFileFollower::cleanup()
{
    m_follower.reset();
    m_document.reset();
    m_dir.reset();
}

// A save by rename makes the new file whole at once: no rest is waited for.
void TestFileFollower::aRenamedVersionIsTakenAtOnce()
{
    QSignalSpy waiting(m_follower.get(), &MapSource::waiting);
    replace(record(2, 200, 200, 20));
    QVERIFY(passUntil([&] { return name() == QStringLiteral("szikla 2"); }, FileFollower::StableMs));
    QVERIFY2(m_clock->now() <= FileFollower::SettleMs + 50, qPrintable(QString::number(m_clock->now())));
    // Written in place, the same rests hold as before.
    writeAll(m_path, record(3, 300, 300, 30));
    const qint64 written = m_clock->now();
    QVERIFY(passUntil([&] { return name() == QStringLiteral("szikla 3"); }, 2000));
    QVERIFY2(m_clock->now() - written >= FileFollower::StableMs, qPrintable(QString::number(m_clock->now() - written)));
    // While it rested, a newer version was said to wait; then no more.
    QVERIFY(waiting.size() >= 2);
    QCOMPARE(waiting.last().at(0).toBool(), false);
    QVERIFY(std::any_of(waiting.begin(), waiting.end(), [](const QList<QVariant> &told) { return told[0].toBool(); }));
}

// A writer that never rests: renamed every 0.55 s, every version is shown;
// written in place every 0.3 s, never resting the half second a version
// written in place waits for, a whole one is shown at least every 2 s.
void TestFileFollower::aSteadyWriterIsNeverWaitedFor_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("period");
    QTest::newRow("by rename") << false << 550;
    QTest::newRow("in place") << true << 300;
}

void TestFileFollower::aSteadyWriterIsNeverWaitedFor()
{
    QFETCH(bool, inPlace);
    QFETCH(int, period);
    QList<qint64> shown;
    connect(m_follower.get(), &MapSource::reloaded, this, [&] { shown << m_clock->now(); });
    const int versions = 20000 / period;
    for (int i = 0; i < versions; ++i) {
        const QByteArray bytes = record(quint16(2 + i % 2), 200, 200, quint16(i));
        if (inPlace)
            writeAll(m_path, bytes);
        else
            replace(bytes);
        pass(period);
    }
    if (!inPlace) {
        QCOMPARE(shown.size(), versions);
        return;
    }
    QVERIFY2(shown.size() >= 20000 / FileFollower::LongestWaitMs - 1, qPrintable(QString::number(shown.size())));
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY2(shown[i] - shown[i - 1] <= FileFollower::LongestWaitMs + period,
                 qPrintable(QStringLiteral("%1 ms between two versions").arg(shown[i] - shown[i - 1])));
}

void TestFileFollower::replace(const QByteArray &bytes)
{
    const QString temporary = m_dir->filePath(QStringLiteral(".map.bin.new"));
    writeAll(temporary, bytes);
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), { temporary, m_path }), 0);
}

void TestFileFollower::pass(int milliseconds)
{
    for (int passed = 0; passed < milliseconds; passed += 10) {
        QCoreApplication::processEvents();
        m_clock->advance(10);
    }
}

bool TestFileFollower::passUntil(const std::function<bool()> &done, int limit)
{
    for (int passed = 0; passed < limit && !done(); passed += 10)
        pass(10);
    return done();
}

void TestFileFollower::declinedVersionIsNotAskedAgain()
{
    m_follower->setQuestion([this](const QString &path) {
        m_asked << path;
        return false;
    });
    makeUnsaved();
    replace(record(2, 200, 200, 20));
    QVERIFY(passUntil([&] { return m_asked.size() == 1; }, 2000));
    QCOMPARE(m_asked.size(), 1);
    // The same content once more, as a program saving again unchanged writes it.
    replace(record(2, 200, 200, 20));
    pass(FileFollower::StableAfterNoMs + 1000);
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(name(), QStringLiteral("szikla 1"));
    // Another version is asked about again, once it has stayed a while.
    replace(record(3, 200, 200, 20));
    pass(FileFollower::StableAfterNoMs / 2);
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(passUntil([&] { return m_asked.size() == 2; }, 2 * FileFollower::StableAfterNoMs));
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(m_asked, QStringList(2, m_path));
}

void TestFileFollower::versionWrittenWhileAskingLoadsAfterwards()
{
    m_follower->setQuestion([this](const QString &) {
        m_asked << name();
        if (m_asked.size() > 1)
            return false; // a question on top of the open one
        // While the box is open another version arrives and settles.
        replace(record(3, 300, 300, 30));
        pass(2 * FileFollower::StableMs + 500);
        return true;
    });
    makeUnsaved();
    replace(record(2, 200, 200, 20));
    QVERIFY(passUntil([&] { return m_asked.size() == 1; }, 2000));
    QCOMPARE(m_asked.size(), 1);
    // One question, never a second on top of the open one; the version
    // asked about loads, then the one that came meanwhile.
    QVERIFY(passUntil([&] { return name() == QStringLiteral("szikla 3"); }, 2000));
    QCOMPARE(name(), QStringLiteral("szikla 3"));
    QCOMPARE(m_asked, QStringList{ QStringLiteral("szikla 1") });
    QVERIFY(!m_document->isModified());
}

void TestFileFollower::writeInPlaceAfterARenameSave()
{
    QSignalSpy reloaded(m_follower.get(), &FileFollower::reloaded);
    replace(record(2, 200, 200, 20));
    QVERIFY(passUntil([&] { return name() == QStringLiteral("szikla 2"); }, 1000));
    QCOMPARE(name(), QStringLiteral("szikla 2"));
    // The file in place now is another one than was watched: writing into
    // it changes nothing the folder's watch sees.
    writeAll(m_path, record(3, 300, 300, 30));
    QVERIFY(passUntil([&] { return name() == QStringLiteral("szikla 3"); }, 1000));
    QCOMPARE(name(), QStringLiteral("szikla 3"));
    QCOMPARE(reloaded.size(), 2);
}

void TestFileFollower::aBusyFileAsksOnce()
{
    m_follower->setQuestion([this](const QString &path) {
        m_asked << path;
        return false;
    });
    makeUnsaved();
    // A program that rewrites the file every 0.7 s: each version stays long
    // enough to be asked about once, but after a No only a version that has
    // stayed for seconds is.
    const int period = FileFollower::SettleMs + FileFollower::StableMs + 100;
    for (quint16 n = 2; n < 10; ++n) {
        replace(record(n, 200, 200, 20));
        pass(period);
    }
    QCOMPARE(m_asked.size(), 1);
    // Once it rests, its last version is asked about, once.
    QVERIFY(passUntil([&] { return m_asked.size() == 2; }, 2 * FileFollower::StableAfterNoMs));
    QCOMPARE(m_asked.size(), 2);
    pass(FileFollower::StableAfterNoMs + 500);
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(name(), QStringLiteral("szikla 1"));
}

void TestFileFollower::theLastVersionOfALongBurstIsAsked()
{
    m_follower->setQuestion([this](const QString &) {
        m_asked << name();
        return false;
    });
    makeUnsaved();
    replace(record(2, 1, 1, 1));
    QVERIFY(passUntil([&] { return m_asked.size() == 1; }, 3000));
    QCOMPARE(m_asked.size(), 1);
    // After the No, another program replaces the file every 300 ms for 8 s.
    for (int i = 0; i < 27; ++i) {
        replace(record(3, 1, 1, quint16(i)));
        pass(300);
    }
    replace(record(4, 1, 1, 1));
    const qint64 rested = m_clock->now();
    QVERIFY(passUntil([&] { return m_asked.size() == 2; }, FileFollower::StableAfterNoMs + 6000));
    QCOMPARE(m_asked.size(), 2);
    // Asked about once it has rested as long as the rule says, not before.
    QVERIFY2(m_clock->now() - rested >= FileFollower::StableAfterNoMs, qPrintable(QString::number(m_clock->now() - rested)));
    QCOMPARE(name(), QStringLiteral("szikla 1"));
}

void TestFileFollower::aFileBeingWrittenIsNotShownHalf()
{
    QSignalSpy reloaded(m_follower.get(), &FileFollower::reloaded);
    QByteArray whole;
    for (quint16 n = 1; n <= 20; ++n)
        whole += record(n, n, n, n);
    // Written in place in two halves, the first ending in the middle of a
    // record, with a pause longer than a version has to rest.
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(whole.left(84)), 84);
    QVERIFY(file.flush());
    pass(2 * FileFollower::StableMs);
    QCOMPARE(reloaded.size(), 0);
    QCOMPARE(m_document->table().endRow(), 2);
    QCOMPARE(file.write(whole.mid(84)), whole.size() - 84);
    file.close();
    QVERIFY(passUntil([&] { return reloaded.size() == 1; }, 2000));
    QCOMPARE(m_document->table().endRow(), 21);
    pass(FileFollower::StableMs + 200);
    QCOMPARE(reloaded.size(), 1);
}

void TestFileFollower::aFileCutShortIsReported()
{
    QSignalSpy failed(m_follower.get(), &FileFollower::failed);
    QSignalSpy shrank(m_follower.get(), &FileFollower::shrank);
    // Ends in the middle of a record, and stays so: reported once, after a while.
    writeAll(m_path, record(1, 100, 100, 10) + record(2, 1, 1, 1) + "abc");
    pass(FileFollower::StableMs * 3);
    QCOMPARE(failed.size(), 0);
    QVERIFY(passUntil([&] { return failed.size() == 1; }, FileFollower::PartialMs + 2000));
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed[0][0].toString().contains(QStringLiteral("has ended in the middle of a record for 5 seconds")));
    QCOMPARE(name(), QStringLiteral("szikla 1"));
    QCOMPARE(m_document->table().endRow(), 2);
    // Emptied: the table is what the file holds, and that is said.
    writeAll(m_path, QByteArray());
    QVERIFY(passUntil([&] { return m_document->table().endRow() == 1; }, 2000));
    QCOMPARE(m_document->table().endRow(), 1);
    QCOMPARE(shrank.size(), 1);
    QCOMPARE(shrank[0][0].toString(),
             QStringLiteral("The new version of %1 holds 0 objects where the table held 1; the map shows the file as it "
                            "is now").arg(m_path));
    QCOMPARE(failed.size(), 1);
}

void TestFileFollower::aVersionChosenBringsNoNotice_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("asked, and yes") << true;
    QTest::newRow("taken unasked") << false;
}

void TestFileFollower::aVersionChosenBringsNoNotice()
{
    QFETCH(bool, unsaved);
    m_follower->setQuestion([this](const QString &path) {
        m_asked << path;
        return true;
    });
    if (unsaved)
        makeUnsaved();
    QSignalSpy shrank(m_follower.get(), &FileFollower::shrank);
    QSignalSpy reloaded(m_follower.get(), &FileFollower::reloaded);
    replace(QByteArray());
    QVERIFY(passUntil([&] { return reloaded.size() == 1; }, 3000));
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(m_asked.size(), unsaved ? 1 : 0);
    // Who answered Yes chose the emptied version: one box for one decision.
    QCOMPARE(shrank.size(), unsaved ? 0 : 1);
}

// A display follows a file whose folder is not there yet (a stick not in,
// a share not mounted), and goes on once that folder is removed and made again.
void TestFileFollower::aFolderMadeLaterIsFollowed()
{
    m_follower->setDisplaying(true);
    const QString stick = m_dir->filePath(QStringLiteral("stick"));
    const QString folder = stick + QStringLiteral("/maps");
    const QString path = folder + QStringLiteral("/map.bin");
    m_follower->follow(path);
    pass(FileFollower::StableMs);
    QVERIFY(QDir().mkpath(folder));
    pass(FileFollower::StableMs);
    writeAll(path, record(5, 50, 50, 5));
    QVERIFY(passUntil([&] { return name() == QStringLiteral("szikla 5"); }, 3000));
    QVERIFY(QDir(stick).removeRecursively());
    pass(FileFollower::StableMs);
    QVERIFY(QDir().mkpath(folder));
    pass(FileFollower::StableMs);
    writeAll(path, record(6, 60, 60, 6));
    QVERIFY(passUntil([&] { return name() == QStringLiteral("szikla 6"); }, 3000));
}

QTEST_GUILESS_MAIN(TestFileFollower)
#include "tst_filefollower.moc"
