#include "support/faultycalls.h"
#include "support/files.h"
#include "support/maps.h"
#include "support/scriptedcore.h"
#include "table/editorcore.h"
#include "table/filefollower.h"
#include "table/fileio.h"
#include "table/mapdocument.h"
#include "table/mapsession.h"
#include "table/objecttable.h"
#include "table/recovery.h"
#include "table/recoverykeeper.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Prompts::Answer)

namespace {

// One editor as its window composes it, without the window, with its
// recovery folder in dir.
struct Editor : ScriptedCore
{
    explicit Editor(const QString &dir, fileio::SystemCalls &calls = fileio::SystemCalls::system())
        : ScriptedCore(dir + QStringLiteral("/recovery"), EditorCore::Mode::Edit, calls)
    {
    }
    MapSession &session = *core.editing();
    MapDocument &document = core.document();
    FileFollower &follower = core.follower();
    RecoveryKeeper &keeper = core.keeper();
    ObjectTable &table = document.table();
};

// The system's calls until the nth of any kind, where the process stops as
// a kill stops it: nothing after that call runs, no destructor either.
class StoppingCalls : public fileio::SystemCalls
{
public:
    explicit StoppingCalls(int nth) : m_left(nth) {}
    int open(const char *path, int flags, mode_t mode) override { return step(), SystemCalls::open(path, flags, mode); }
    int stat(const char *path, struct stat *info) override { return step(), SystemCalls::stat(path, info); }
    int lstat(const char *path, struct stat *info) override { return step(), SystemCalls::lstat(path, info); }
    int fstat(int fd, struct stat *info) override { return step(), SystemCalls::fstat(fd, info); }
    int access(const char *path, int mode) override { return step(), SystemCalls::access(path, mode); }
    ssize_t read(int fd, void *buffer, size_t size) override { return step(), SystemCalls::read(fd, buffer, size); }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        return step(), SystemCalls::write(fd, buffer, size);
    }
    int fchmod(int fd, mode_t mode) override { return step(), SystemCalls::fchmod(fd, mode); }
    int fdatasync(int fd) override { return step(), SystemCalls::fdatasync(fd); }
    int fsync(int fd) override { return step(), SystemCalls::fsync(fd); }
    int close(int fd) override { return step(), SystemCalls::close(fd); }
    int rename(const char *from, const char *to) override { return step(), SystemCalls::rename(from, to); }
    int unlink(const char *path) override { return step(), SystemCalls::unlink(path); }
    char *realpath(const char *path) override { return step(), SystemCalls::realpath(path); }
    int mkdir(const char *path, mode_t mode) override { return step(), SystemCalls::mkdir(path, mode); }
    bool listFolder(const char *path, QList<QByteArray> &names) override
    {
        return step(), SystemCalls::listFolder(path, names);
    }
    int statfs(const char *path, struct statfs *info) override { return step(), SystemCalls::statfs(path, info); }

private:
    void step()
    {
        if (--m_left == 0)
            ::_exit(StoppedExit);
    }
    int m_left;

public:
    static constexpr int StoppedExit = 71;
};

// What a folder holds besides the files named.
QStringList othersIn(const QString &folder, const QStringList &named)
{
    QStringList others = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : named)
        others.removeAll(name);
    return others;
}

// Makes every file in folder ten minutes older, as the next save finds
// what a stopped print left a while later.
void ageFolder(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat info;
        QCOMPARE(::lstat(path.constData(), &info), 0);
        const struct timespec times[2] = { { info.st_atime - 600, 0 }, { info.st_mtime - 600, 0 } };
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

} // namespace

// The flows that decide whether a file is replaced or work is lost, each
// answered as a user would answer its boxes, without a window.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void aFailedOrStoppedPrintLeavesNothing_data();
    void aFailedOrStoppedPrintLeavesNothing();
    void undoTellsWhatItWasAbout_data();
    void undoTellsWhatItWasAbout();
    void saveAsksBeforeReplacing_data();
    void saveAsksBeforeReplacing();
    void saveCancelledKeepsTheOfferedName();
    void aFailedSaveSaysWhatIsSafe_data();
    void aFailedSaveSaysWhatIsSafe();
    void anotherWritersVersionIsAskedAbout_data();
    void anotherWritersVersionIsAskedAbout();
    void refusedLoadKeepsTheTable();
    void aRelativeNameIsTheFileMeantThen();
    void aRelativeNameInOldRecovery();
    void restoreDefersItsFailure();
    void closeDecision_data();
    void closeDecision();
    void recoveryFileFollowsAtOnce_data();
    void recoveryFileFollowsAtOnce();
    void aRelativeSaveNameIsMadeAbsolute();
    void startOrder_data();
    void startOrder();
    void loadFailuresNameTheFile_data();
    void loadFailuresNameTheFile();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString recoveryFile() const { return m_dir->filePath(QStringLiteral("recovery/recovery-1.json")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSession::aFailedOrStoppedPrintLeavesNothing_data()
{
    QTest::addColumn<bool>("stopped"); // by a kill at a call, or else with EIO from it
    QTest::addColumn<bool>("overAnOldSheet");
    QTest::newRow("EIO, a new sheet") << false << false;
    QTest::newRow("EIO, over an old sheet") << false << true;
    QTest::newRow("killed, a new sheet") << true << false;
    QTest::newRow("killed, over an old sheet") << true << true;
}

// A print to a file that fails, or is killed, at any one of its file calls
// leaves the map as it was, the old sheet whole or the new one, and nothing
// of its own once the next save into the folder has run.
void TestSession::aFailedOrStoppedPrintLeavesNothing()
{
    QFETCH(bool, stopped);
    QFETCH(bool, overAnOldSheet);
    const QByteArray pdf = "%PDF-1.4 a new sheet " + QByteArray(5000, 'x');
    const QByteArray oldSheet = "%PDF-1.4 the old sheet";
    const QByteArray map = record(1, 10, 20, 30);
    bool ranThrough = false;
    for (int nth = 1; !ranThrough && nth < 200; ++nth) {
        QTemporaryDir folder;
        const QString mapPath = folder.filePath(QStringLiteral("map.bin"));
        const QString sheet = folder.filePath(QStringLiteral("lap.pdf"));
        writeAll(mapPath, map);
        if (overAnOldSheet)
            writeAll(sheet, oldSheet);
        int faultsLeft = 0;
        if (stopped) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                StoppingCalls calls(nth);
                Editor s(m_dir->path(), calls);
                s.prompts.answers = { true };
                ::_exit(s.session.writeSheet(sheet, pdf) ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            ranThrough = WEXITSTATUS(status) != StoppingCalls::StoppedExit;
        } else {
            // The nth call of the write, whatever its kind, fails.
            for (int call = FaultyCalls::Open; call <= FaultyCalls::List; ++call) {
                FaultyCalls calls(FaultyCalls::Call(call), nth, EIO);
                Editor s(m_dir->path(), calls);
                s.prompts.answers = { true };
                const bool written = s.session.writeSheet(sheet, pdf);
                faultsLeft += calls.failed() ? 0 : 1;
                const QByteArray now = QFile::exists(sheet) ? readAll(sheet) : QByteArray();
                QVERIFY2(now == pdf || now == (overAnOldSheet ? oldSheet : QByteArray()),
                         qPrintable(QStringLiteral("call %1, #%2: %3 bytes").arg(call).arg(nth).arg(now.size())));
                QCOMPARE(written, now == pdf);
                if (written)
                    writeAll(sheet, overAnOldSheet ? oldSheet : QByteArray());
                if (!overAnOldSheet && !written)
                    QVERIFY(!QFile::exists(sheet));
                if (!overAnOldSheet && written)
                    QVERIFY(QFile::remove(sheet));
            }
            ranThrough = faultsLeft == FaultyCalls::List;
        }
        const QByteArray now = QFile::exists(sheet) ? readAll(sheet) : QByteArray();
        QVERIFY2(now == pdf || now == (overAnOldSheet ? oldSheet : QByteArray()),
                 qPrintable(QStringLiteral("#%1: %2 bytes").arg(nth).arg(now.size())));
        QCOMPARE(readAll(mapPath), map);
        // The next save of the map into the folder, a while later.
        ageFolder(folder.path());
        Editor next(m_dir->path());
        next.table.setRows({ { "szikla 1", "10", "20", "30" } });
        next.prompts.files << mapPath;
        next.prompts.answers = { true };
        QVERIFY(next.session.save());
        QVERIFY2(othersIn(folder.path(), { QStringLiteral("map.bin"), QStringLiteral("lap.pdf") }).isEmpty(),
                 qPrintable(QStringLiteral("#%1: %2").arg(nth).arg(othersIn(folder.path(), { QStringLiteral("map.bin"), QStringLiteral("lap.pdf") }).join(QLatin1Char(' ')))));
    }
    QVERIFY(ranThrough);
}

void TestSession::undoTellsWhatItWasAbout_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("told");
    QTest::newRow("a typed X") << "x" << "Visszavonva: X, szikla 1";
    QTest::newRow("a typed name, cleared") << "name" << "Visszavonva: név, szikla 1";
    QTest::newRow("the last row deleted") << "delete 2" << "Visszavonva: sor törlése, szikla 2";
    QTest::newRow("a nameless row deleted") << "delete 3" << "Visszavonva: sor törlése";
}

// What an undo tells a screen reader names the step and its object, also
// when the step took the name away or the row had none.
void TestSession::undoTellsWhatItWasAbout()
{
    QFETCH(QString, step);
    QFETCH(QString, told);
    Editor s(m_dir->path());
    s.table.setRows({ { "szikla 1", "1", "2", "3" }, { "szikla 2", "4", "5", "6" }, { "", "7", "8", "9" } });
    if (step == QLatin1String("x")) {
        s.table.setCell(ObjectTable::X, 1, QStringLiteral("10"));
        s.document.recordCellEdit(ObjectTable::X, 1, QStringLiteral("1"), QStringLiteral("10"));
    } else if (step == QLatin1String("name")) {
        s.table.setCell(ObjectTable::Name, 1, QString());
        s.document.recordCellEdit(ObjectTable::Name, 1, QStringLiteral("szikla 1"), QString());
    } else {
        s.session.deleteRow(step.right(1).toInt());
    }
    QSignalSpy tells(&s.session, &Session::told);
    s.session.undo();
    QCOMPARE(tells.size(), 1);
    QCOMPARE(tells[0][0].toString(), told);
}

void TestSession::saveAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("a new file is written unasked") << false << QList<bool>{} << 1 << true;
    QTest::newRow("another file: yes replaces it") << true << QList<bool>{ true } << 1 << true;
    // No goes back to the dialog, which is cancelled.
    QTest::newRow("another file: no keeps it") << true << QList<bool>{ false } << 2 << false;
}

void TestSession::saveAsksBeforeReplacing()
{
    QFETCH(bool, existing);
    QFETCH(QList<bool>, answers);
    QFETCH(int, dialogs);
    QFETCH(bool, replaced);
    const QString target = path(QStringLiteral("team.bin"));
    const QByteArray theirs = record(101, 5, 5, 4);
    if (existing)
        writeAll(target, theirs);
    Editor s(m_dir->path());
    s.table.setRows({ { "szikla 1", "10", "20", "30" } });
    s.prompts.answers = answers;
    s.prompts.files << target;
    QCOMPARE(s.session.save(), replaced);
    QCOMPARE(s.prompts.offered.size(), dialogs);
    QCOMPARE(s.prompts.questions.size(), answers.size());
    if (existing) {
        QVERIFY(s.prompts.questions[0].text.contains(QStringLiteral("már létezik")));
        QCOMPARE(s.prompts.questionDefaults[0], Prompts::Answer::No);
    }
    QCOMPARE(readAll(target), replaced ? record(1, 10, 20, 30) : theirs);
    QCOMPARE(s.document.isModified(), !replaced);
    // Saved, the file is the map in hand: it is followed.
    QCOMPARE(s.follower.path(), replaced ? target : QString());
}

void TestSession::saveCancelledKeepsTheOfferedName()
{
    Editor s(m_dir->path());
    s.table.setRows({ { "szikla 1", "1", "2", "3" }, {}, { "szikla 2", "1", "2", "3" } });
    // The hidden row's question answered No: nothing else is asked.
    QVERIFY(!s.session.save());
    QCOMPARE(s.prompts.questions.size(), 1);
    QVERIFY(s.prompts.questions[0].text.contains(QStringLiteral("2. sor neve üres")));
    QVERIFY(s.prompts.offered.isEmpty());
    // Answered Yes, a cancelled dialog offers the same name next time.
    s.prompts.answers = { true };
    s.save.fileName = path(QStringLiteral("offered.bin"));
    QVERIFY(!s.session.save());
    QCOMPARE(s.save.fileName, path(QStringLiteral("offered.bin")));
    QVERIFY(!QFile::exists(path(QStringLiteral("offered.bin"))));
}

void TestSession::aFailedSaveSaysWhatIsSafe_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("safe");
    const int write = FaultyCalls::Write, rename = FaultyCalls::Rename;
    QTest::newRow("write, over a file") << write << true << "a fájl korábbi tartalma változatlan";
    QTest::newRow("rename, over a file") << rename << true << "a fájl korábbi tartalma változatlan";
    QTest::newRow("write, a new file") << write << false << "a fájl nem jött létre";
}

void TestSession::aFailedSaveSaysWhatIsSafe()
{
    QFETCH(int, call);
    QFETCH(bool, existing);
    QFETCH(QString, safe);
    const QString target = path(QStringLiteral("ours.bin"));
    if (existing)
        writeAll(target, record(101, 5, 5, 4));
    FaultyCalls calls(FaultyCalls::Call(call), 1, EIO);
    Editor s(m_dir->path(), calls);
    s.table.setRows({ { "szikla 1", "10", "20", "30" } });
    s.prompts.answers = { true };
    s.prompts.files << target;
    QVERIFY(!s.session.save());
    QVERIFY(calls.failed());
    QCOMPARE(s.prompts.errors.size(), 1);
    QCOMPARE(s.prompts.severities[0], Prompts::Severity::Error);
    // The system's words for EIO are in the locale's language.
    QCOMPARE(s.prompts.errors[0].text,
             QStringLiteral("A(z) %1 mentése nem sikerült (%2); %3.").arg(target, fileio::errorMessage(EIO), safe));
    QCOMPARE(QFile::exists(target), existing);
    if (existing)
        QCOMPARE(readAll(target), record(101, 5, 5, 4));
    QVERIFY(s.document.isModified());
}

void TestSession::anotherWritersVersionIsAskedAbout_data()
{
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("a newer version") << false;
    // Whatever it holds may be theirs.
    QTest::newRow("a version that cannot be read now") << true;
}

void TestSession::anotherWritersVersionIsAskedAbout()
{
    QFETCH(bool, unreadable);
    const QString map = path(QStringLiteral("map.bin"));
    writeAll(map, record(1, 1, 1, 1));
    FaultyCalls calls;
    Editor s(m_dir->path(), calls);
    QVERIFY(s.session.load(map));
    QCOMPARE(s.save.fileName, map);
    s.follower.stop();
    const QByteArray theirs = record(2, 2, 2, 2) + record(101, 3, 3, 4);
    writeAll(map, theirs);
    s.table.setCell(ObjectTable::X, 1, QStringLiteral("7"));
    s.prompts.files << map;
    if (unreadable)
        calls.failNext(FaultyCalls::Read);
    QVERIFY(!s.session.save());
    QCOMPARE(s.prompts.questions.size(), 1);
    // The words say what is known: changed, or not read, and why.
    if (unreadable)
        QVERIFY2(s.prompts.questions[0].text.startsWith(QStringLiteral("A(z) %1 fájlt nem sikerült elolvasni (").arg(map))
                         && s.prompts.questions[0].text.endsWith(QStringLiteral("); lehet, hogy megváltozott. Felülírjam?")),
                 qPrintable(s.prompts.questions[0].text));
    else
        QVERIFY(s.prompts.questions[0].text.contains(QStringLiteral("tartalma megváltozott")));
    // Someone else's newer map: Enter and Escape keep it.
    QCOMPARE(s.prompts.questionDefaults[0], Prompts::Answer::No);
    QCOMPARE(readAll(map), theirs);
}

void TestSession::aRelativeNameIsTheFileMeantThen()
{
    // cd /data; terkepszerkeszto m/palya.bin
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("data/m")));
    const QString home = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(home); });
    QVERIFY(QDir::setCurrent(path(QStringLiteral("data"))));
    // The working folder as the system names it.
    const QString map = QDir::currentPath() + QStringLiteral("/m/palya.bin");
    writeAll(map, record(1, 1, 1, 1));
    Editor s(m_dir->path());
    QVERIFY(s.session.openGiven(QStringLiteral("m/palya.bin")));
    QCOMPARE(s.save.fileName, map);
    QCOMPARE(s.open.fileName, map);
    QCOMPARE(s.follower.path(), map);
    QCOMPARE(s.document.recoveryContents().mapFile, map);
    // Elsewhere now, Mentés still offers and writes the map that was loaded.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    s.table.setCell(ObjectTable::X, 1, QStringLiteral("2"));
    s.prompts.files << s.save.fileName;
    QVERIFY(s.session.save());
    QCOMPARE(s.prompts.offered, QStringList{ map });
    QCOMPARE(readAll(map), record(1, 2, 1, 1));
    QVERIFY(!QFile::exists(path(QStringLiteral("palya.bin"))));
    QVERIFY(s.prompts.questions.isEmpty());
}

void TestSession::aRelativeNameInOldRecovery()
{
    // An older build kept the name as given; it is taken against the working folder.
    QDir().mkpath(path(QStringLiteral("recovery")));
    MemoryTable stopped;
    stopped.setRows({ { "szikla 1", "1", "2", "3" } });
    writeAll(recoveryFile(), recovery::encode({ stopped.cells(), QStringLiteral("m/palya.bin"), std::nullopt }));
    const QString home = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(home); });
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QString map = QDir::currentPath() + QStringLiteral("/m/palya.bin");
    Editor s(m_dir->path());
    s.prompts.answers = { true };
    QVERIFY(s.session.offerRecovery());
    QCOMPARE(s.save.fileName, map);
    QCOMPARE(s.document.recoveryContents().mapFile, map);
}

void TestSession::refusedLoadKeepsTheTable()
{
    const QString bad = path(QStringLiteral("bad.bin"));
    writeAll(bad, record(1, 1, 1, 1) + record(0, 1, 1, 1));
    Editor s(m_dir->path());
    s.table.setRows({ { "e-kocka 1", "4", "5", "4" } });
    const QVector<QString> before = s.table.cells();
    QSignalSpy redraws(&s.document, &MapDocument::redrawRequested);
    s.open.fileName = bad;
    s.prompts.files << bad;
    QVERIFY(!s.session.open());
    QCOMPARE(s.table.cells(), before);
    QCOMPARE(s.prompts.errors.size(), 1);
    QVERIFY(s.prompts.errors[0].text.contains(QStringLiteral("Record 2")));
    // The map is drawn again as after any load, and Mentés still offers the old name.
    QCOMPARE(redraws.size(), 1);
    QCOMPARE(redraws[0][0].value<MapDocument::Failures>(), MapDocument::Failures::Shown);
    QCOMPARE(s.save.fileName, QStringLiteral("map.bin"));
    QCOMPARE(s.follower.path(), QString());
}

void TestSession::restoreDefersItsFailure()
{
    MemoryTable stopped;
    // Work stopped mid-typing: a named row whose X is not a number yet.
    stopped.setRows({ { "szikla 1", "1", "2", "3" }, { "szikla 2", "1x", "2", "3" } });
    QDir().mkpath(path(QStringLiteral("recovery")));
    writeAll(recoveryFile(), recovery::encode({ stopped.cells(), path(QStringLiteral("m.bin")), std::nullopt }));
    Editor s(m_dir->path());
    QSignalSpy redraws(&s.document, &MapDocument::redrawRequested);
    s.prompts.answers = { true };
    QVERIFY(s.session.offerRecovery());
    QVERIFY(s.prompts.questions[0].text.contains(QStringLiteral("(2 kitöltött sor)")));
    QCOMPARE(s.table.cells(), stopped.cells());
    QCOMPARE(redraws.size(), 1);
    QCOMPARE(redraws[0][0].value<MapDocument::Failures>(), MapDocument::Failures::Deferred);
    QVERIFY(s.prompts.errors.isEmpty());
    QCOMPARE(s.save.fileName, path(QStringLiteral("m.bin")));
    // Restored, the work is the running editor's own and stays kept.
    QVERIFY(s.document.isModified());
    QVERIFY(QFile::exists(recoveryFile()));
}

void TestSession::closeDecision_data()
{
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes saves, then closes") << Prompts::Answer::Yes << true << true;
    QTest::newRow("no closes unsaved") << Prompts::Answer::No << true << false;
    QTest::newRow("cancel stays") << Prompts::Answer::Cancel << false << false;
}

void TestSession::closeDecision()
{
    QFETCH(Prompts::Answer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    Editor s(m_dir->path());
    s.session.offerRecovery();
    s.table.setRows({ { "e-kocka 1", "4", "5", "4" } });
    s.keeper.write();
    QVERIFY(QFile::exists(recoveryFile()));
    const QString target = path(QStringLiteral("closing.bin"));
    s.prompts.saveAnswers << answer;
    s.prompts.files << target;
    QCOMPARE(s.session.mayClose(), closes);
    QCOMPARE(s.prompts.savePrompts.size(), 1);
    QCOMPARE(s.prompts.savePrompts[0].text, QStringLiteral("A térkép még nincs fájlba mentve. Mentsem a változásokat?"));
    QCOMPARE(QFile::exists(target), saved);
    // Closed, nothing is left to keep; staying, the work is still kept.
    QCOMPARE(QFile::exists(recoveryFile()), !closes);
    // Nothing unsaved: no question.
    if (saved) {
        QVERIFY(s.session.mayClose());
        QCOMPARE(s.prompts.savePrompts.size(), 1);
        // Changed again, the question names the file it was saved to.
        s.table.setCell(ObjectTable::X, 1, QStringLiteral("5"));
        s.prompts.saveAnswers << Prompts::Answer::Cancel;
        QVERIFY(!s.session.mayClose());
        QCOMPARE(s.prompts.savePrompts.last().text, QStringLiteral("A(z) closing.bin változott. Mentsem a változásokat?"));
        // Its sheet is proposed beside it.
        QCOMPARE(s.session.sheetFileName(), path(QStringLiteral("closing.pdf")));
    }
}

void TestSession::recoveryFileFollowsAtOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a load") << "load";
    QTest::newRow("a save") << "save";
    QTest::newRow("a version the follower took") << "followed";
}

// Unsaved work kept, then the table is saved or replaced by a file: the
// recovery file goes at once, not a second later, so a crash in between
// never offers work that is in a file already.
void TestSession::recoveryFileFollowsAtOnce()
{
    QFETCH(QString, how);
    const QString map = path(QStringLiteral("map.bin"));
    writeAll(map, record(1, 1, 1, 1));
    Editor s(m_dir->path());
    s.session.offerRecovery();
    s.table.setRows({ { "e-kocka 1", "4", "5", "4" } });
    s.keeper.write();
    QVERIFY(QFile::exists(recoveryFile()));
    if (how == QLatin1String("load")) {
        QVERIFY(s.session.load(map));
    } else if (how == QLatin1String("save")) {
        s.prompts.files << path(QStringLiteral("new.bin"));
        QVERIFY(s.session.save());
    } else {
        s.document.reload(map, readAll(map));
        emit s.follower.reloaded();
    }
    QVERIFY(!QFile::exists(recoveryFile()));
}

void TestSession::aRelativeSaveNameIsMadeAbsolute()
{
    const QString home = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(home); });
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QString map = QDir::currentPath() + QStringLiteral("/uj.bin");
    Editor s(m_dir->path());
    s.table.setRows({ { "szikla 1", "1", "2", "3" } });
    s.prompts.files << QStringLiteral("uj.bin");
    QVERIFY(s.session.save());
    QCOMPARE(s.save.fileName, map);
    QCOMPARE(s.follower.path(), map);
    QCOMPARE(s.document.lastFile(), map);
}

void TestSession::startOrder_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("good");
    QTest::newRow("a good file") << record(1, 1, 1, 1) << true;
    QTest::newRow("a refused file") << record(1, 1, 1, 1) + record(0, 1, 1, 1) << false;
}

// What a start does with the file it is given: the editor loads it, then
// offers what a stopped editor left.
void TestSession::startOrder()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, good);
    const QString map = path(QStringLiteral("map.bin"));
    writeAll(map, content);
    QDir().mkpath(path(QStringLiteral("recovery")));
    MemoryTable stopped;
    stopped.setRows({ { "szikla 7", "1", "2", "3" } });
    writeAll(recoveryFile(), recovery::encode({ stopped.cells(), QString(), std::nullopt }));
    Editor s(m_dir->path());
    QSignalSpy redraws(&s.document, &MapDocument::redrawRequested);
    s.prompts.answers = { false };
    s.core.start(map);
    QCOMPARE(s.follower.path(), good ? map : QString());
    QCOMPARE(s.table.cell(ObjectTable::Name, 1), good ? QStringLiteral("szikla 1") : QString());
    QCOMPARE(redraws.size(), 1);
    QCOMPARE(s.prompts.errors.size(), good ? 0 : 1);
    // Offered after the load, and declined.
    QCOMPARE(s.prompts.questions.size(), 1);
    QVERIFY(s.prompts.questions[0].text.contains(QStringLiteral("(1 kitöltött sor)")));
    QVERIFY(!QFile::exists(recoveryFile()));
}

void TestSession::loadFailuresNameTheFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<int>("call");           // the load's first call of this kind fails, or None
    QTest::addColumn<int>("error");          // with this errno
    QTest::addColumn<QString>("words");      // the platform's, first
    QTest::newRow("missing") << QByteArray() << int(FaultyCalls::None) << 0
                             << "File not found – the file or a folder on its path does not exist";
    QTest::newRow("damaged") << record(1, 1, 1, 1) + record(0, 1, 1, 1) << int(FaultyCalls::None) << 0
                             << "Record 2 of the map file has t = 0";
    QTest::newRow("unreadable") << record(1, 1, 1, 1) << int(FaultyCalls::Read) << EIO
                                << "I/O error 5 (Input/output error)";
    QTest::newRow("not allowed") << record(1, 1, 1, 1) << int(FaultyCalls::Open) << EACCES << "File access denied";
}

// A load that fails names the file and says the table is as it was.
void TestSession::loadFailuresNameTheFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, words);
    const QString map = path(QStringLiteral("map.bin"));
    if (!content.isEmpty())
        writeAll(map, content);
    FaultyCalls calls;
    Editor s(m_dir->path(), calls);
    s.table.setRows({ { "szikla 9", "9", "9", "9" } });
    const QVector<QString> before = s.table.cells();
    if (call != FaultyCalls::None)
        calls.failNext(FaultyCalls::Call(call), 1, error);
    QVERIFY(!s.session.load(map));
    QCOMPARE(s.prompts.errors.size(), 1);
    const QString text = s.prompts.errors[0].text;
    QVERIFY2(text.startsWith(words) && text.endsWith(QStringLiteral("(%1); a táblázat változatlan.").arg(map)),
             qPrintable(text));
    QCOMPARE(s.table.cells(), before);
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
