#include "support/faultycalls.h"
#include "support/files.h"
#include "support/maps.h"
#include "support/scriptedprompts.h"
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
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Prompts::Answer)

namespace {

// Another program's safe save: a finished copy renamed over the file.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    writeAll(temporary, bytes);
    QVERIFY(QFile::rename(temporary, path) || (QFile::remove(path) && QFile::rename(temporary, path)));
}

// One editor as its window composes it, without the window, with its
// recovery folder in dir.
struct Session
{
    explicit Session(const QString &dir, fileio::SystemCalls &calls = fileio::SystemCalls::system(),
                     EditorCore::Mode mode = EditorCore::Mode::Edit)
        : core(prompts, calls, mode, open, save, dir + QStringLiteral("/recovery"))
    {
    }
    ScriptedDialogs prompts;
    FileDialogState open{ FileDialogState::Open };
    FileDialogState save{ FileDialogState::Save };
    EditorCore core;
    MapSession &session = core.session();
    MapDocument &document = core.document();
    FileFollower &follower = core.follower();
    RecoveryKeeper &keeper = core.keeper();
    ObjectTable &table = document.table();
};

} // namespace

// The flows that decide whether a file is replaced or work is lost, each
// answered as a user would answer its boxes, without a window.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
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
    void displayStatus();
    void displayTitleNamesTheFileShown();
    void startOrder_data();
    void startOrder();
    void aDisplayRefusesEdits();
    void loadFailuresNameTheFile_data();
    void loadFailuresNameTheFile();
    void aDisplayNamesWhatStandsInThePlace_data();
    void aDisplayNamesWhatStandsInThePlace();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString recoveryFile() const { return m_dir->filePath(QStringLiteral("recovery/recovery-1.json")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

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
    Session s(m_dir->path());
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
    Session s(m_dir->path());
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
    Session s(m_dir->path(), calls);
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
    Session s(m_dir->path(), calls);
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
    Session s(m_dir->path());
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
    Session s(m_dir->path());
    s.prompts.answers = { true };
    QVERIFY(s.session.offerRecovery());
    QCOMPARE(s.save.fileName, map);
    QCOMPARE(s.document.recoveryContents().mapFile, map);
}

void TestSession::refusedLoadKeepsTheTable()
{
    const QString bad = path(QStringLiteral("bad.bin"));
    writeAll(bad, record(1, 1, 1, 1) + record(0, 1, 1, 1));
    Session s(m_dir->path());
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
    Session s(m_dir->path());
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
    Session s(m_dir->path());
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
    Session s(m_dir->path());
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
    Session s(m_dir->path());
    s.table.setRows({ { "szikla 1", "1", "2", "3" } });
    s.prompts.files << QStringLiteral("uj.bin");
    QVERIFY(s.session.save());
    QCOMPARE(s.save.fileName, map);
    QCOMPARE(s.follower.path(), map);
    QCOMPARE(s.document.lastFile(), map);
}

// The display's status line: what the file holds, then in red what is
// wrong with its latest version and since when, until a good version.
void TestSession::displayStatus()
{
    const QString map = path(QStringLiteral("map.bin"));
    writeAll(map, record(1, 1, 1, 1) + record(101, 5, 5, 4) + record(2, 9, 9, 9));
    Session s(m_dir->path(), fileio::SystemCalls::system(), EditorCore::Mode::View);
    QDateTime now(QDate(2026, 12, 21), QTime(10, 0, 0));
    s.session.setTimeSource([&] { return now; });
    s.core.start(map);
    QVERIFY(!s.session.statusFailing());
    QVERIFY(s.session.statusLine().endsWith(QStringLiteral(" – 2 szikla, 1 e-kocka")));
    emit s.follower.failed(QStringLiteral("first"));
    now = now.addSecs(65);
    emit s.follower.failed(QStringLiteral("second"));
    QVERIFY(s.session.statusFailing());
    // Since the first failure, with the latest's words.
    QCOMPARE(s.session.statusLine(), QStringLiteral("map.bin: second (2026-12-21 10:00:00 óta)"));
    // The file holds again what is shown: the line is as before.
    emit s.follower.current();
    QVERIFY(!s.session.statusFailing());
    QVERIFY(s.prompts.errors.isEmpty());
}

void TestSession::displayTitleNamesTheFileShown()
{
    const QString shown = path(QStringLiteral("palya.bin"));
    const QString missing = path(QStringLiteral("masik.bin"));
    Session s(m_dir->path(), fileio::SystemCalls::system(), EditorCore::Mode::View);
    // Waited for: named before it exists.
    s.core.start(shown);
    QCOMPARE(s.session.displayTitle(), QStringLiteral("térképszerkesztő Ver. 1.0 – palya.bin (megjelenítés)"));
    writeAll(shown, record(1, 1, 1, 1));
    QVERIFY(s.session.load(shown));
    // Another file asked for that cannot be shown leaves the title on the one shown.
    s.prompts.files << missing;
    QVERIFY(!s.session.open());
    QCOMPARE(s.session.displayTitle(), QStringLiteral("térképszerkesztő Ver. 1.0 – palya.bin (megjelenítés)"));
}

void TestSession::startOrder_data()
{
    QTest::addColumn<bool>("viewing");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("good");
    const QByteArray good = record(1, 1, 1, 1), refused = record(1, 1, 1, 1) + record(0, 1, 1, 1);
    const QByteArray torn = record(1, 1, 1, 1) + record(2, 2, 2, 2) + "abcd";
    QTest::newRow("editor, a good file") << false << good << true;
    QTest::newRow("editor, a refused file") << false << refused << false;
    QTest::newRow("display, a good file") << true << good << true;
    QTest::newRow("display, a refused file") << true << refused << false;
    // A display cannot tell these from a file being written: as later, they are not shown.
    QTest::newRow("display, an empty file") << true << QByteArray() << false;
    QTest::newRow("display, a file cut inside a record") << true << torn << false;
}

// What a start does with the file it is given: an editor loads it and then
// offers what a stopped editor left; a display shows it, or says why not on
// its status line and draws the empty map, never opening a box.
void TestSession::startOrder()
{
    QFETCH(bool, viewing);
    QFETCH(QByteArray, content);
    QFETCH(bool, good);
    const QString map = path(QStringLiteral("map.bin"));
    writeAll(map, content);
    QDir().mkpath(path(QStringLiteral("recovery")));
    MemoryTable stopped;
    stopped.setRows({ { "szikla 7", "1", "2", "3" } });
    writeAll(recoveryFile(), recovery::encode({ stopped.cells(), QString(), std::nullopt }));
    Session s(m_dir->path(), fileio::SystemCalls::system(), viewing ? EditorCore::Mode::View : EditorCore::Mode::Edit);
    QSignalSpy redraws(&s.document, &MapDocument::redrawRequested);
    s.prompts.answers = { false };
    s.core.start(map);
    QCOMPARE(s.follower.path(), good || viewing ? map : QString());
    QCOMPARE(s.table.cell(ObjectTable::Name, 1), good ? QStringLiteral("szikla 1") : QString());
    QCOMPARE(redraws.size(), 1);
    if (viewing) {
        QCOMPARE(s.session.statusFailing(), !good);
        QVERIFY(s.prompts.errors.isEmpty());
        // Once the file is whole, it is shown.
        if (!good) {
            replaceFile(map, record(3, 3, 3, 3));
            QTRY_COMPARE_WITH_TIMEOUT(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 3"), 5000);
            QVERIFY(!s.session.statusFailing());
        }
        QVERIFY(s.prompts.questions.isEmpty());
        // A display never touches what a stopped editor left.
        QVERIFY(QFile::exists(recoveryFile()));
    } else {
        QCOMPARE(s.prompts.errors.size(), good ? 0 : 1);
        // Offered after the load, and declined.
        QCOMPARE(s.prompts.questions.size(), 1);
        QVERIFY(s.prompts.questions[0].text.contains(QStringLiteral("(1 kitöltött sor)")));
        QVERIFY(!QFile::exists(recoveryFile()));
    }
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
    Session s(m_dir->path(), calls);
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

void TestSession::aDisplayNamesWhatStandsInThePlace_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("words");
    QTest::newRow("nothing yet") << "missing" << "még nem létezik";
    QTest::newRow("a loop of links") << "loop" << "its path is a loop of symbolic links";
    QTest::newRow("a folder") << "folder" << "a folder stands in the file's place";
    QTest::newRow("a device") << "device" << "a device stands in the file's place";
}

// At the start as later, what is in the file's place is said as what it is.
void TestSession::aDisplayNamesWhatStandsInThePlace()
{
    QFETCH(QString, what);
    QFETCH(QString, words);
    const QString map = path(QStringLiteral("map.bin"));
    const QByteArray name = QFile::encodeName(map);
    if (what == QLatin1String("loop")) {
        QCOMPARE(symlink("map.bin", name.constData()), 0);
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(map));
    } else if (what == QLatin1String("device")) {
        // The null device's numbers, on a node of the test's own.
        if (mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("this user may not make a device node");
    }
    Session s(m_dir->path(), fileio::SystemCalls::system(), EditorCore::Mode::View);
    s.core.start(map);
    QVERIFY(s.session.statusFailing());
    QVERIFY2(s.session.statusLine().contains(words), qPrintable(s.session.statusLine()));
    QVERIFY(s.prompts.errors.isEmpty());
}

// A display's table takes no edit from any path: a placement, a row
// deletion, the correction or typing.
void TestSession::aDisplayRefusesEdits()
{
    Session s(m_dir->path(), fileio::SystemCalls::system(), EditorCore::Mode::View);
    s.document.reload(path(QStringLiteral("m.bin")), record(1, 10, 10, 10) + record(2, 20, 20, 20));
    const QVector<QString> shown = s.table.cells();
    s.session.deleteRow(1);
    s.prompts.confirms = { true };
    s.prompts.inputs = { QStringLiteral("5") };
    s.session.correctDiameters();
    s.document.recordCellEdit(ObjectTable::X, 1, QStringLiteral("10"), QStringLiteral("11"));
    QVERIFY(!s.document.table().setData(s.document.table().index(0, ObjectTable::X), QStringLiteral("11")));
    QCOMPARE(s.table.cells(), shown);
    // Nor does it keep a history of the versions it showed.
    for (quint16 n = 1; n <= 1000; ++n)
        s.document.reload(path(QStringLiteral("m.bin")), record(n % 99 + 1, n, 20, 20));
    QCOMPARE(s.document.undoStack()->count(), 0);
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
