#include "support/fastclock.h"
#include "support/files.h"
#include "support/httpserver.h"
#include "support/manualclock.h"
#include "support/maps.h"
#include "support/scriptedcore.h"
#include "table/displaysession.h"
#include "table/editorcore.h"
#include "table/filefollower.h"
#include "table/mapdocument.h"
#include "table/objecttable.h"
#include "table/recovery.h"
#include "table/rowedit.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A display as its window composes it, without the window; its sources'
// seconds pass ten times as fast.
struct Wall : ScriptedCore
{
    explicit Wall(const QString &dir, fileio::SystemCalls &calls = fileio::SystemCalls::system())
        : ScriptedCore(dir + QStringLiteral("/recovery"), EditorCore::Mode::Display, calls)
    {
        core.follower().setClock(fastClock());
        core.display()->setWebClocks(&fastClock);
    }
    DisplaySession &session = *core.display();
    MapDocument &document = core.document();
    ObjectTable &table = document.table();
};

// Where a display's map comes from, as the organisers change it: a file
// replaced by rename as a save does, or a web server's answer.
class Source
{
public:
    enum Kind { File, Url };
    Source(Kind kind, const QString &dir) : m_kind(kind), m_file(dir + QStringLiteral("/map.bin"))
    {
        if (kind == Url) {
            m_server = std::make_unique<TestHttpServer>([this](const TestHttpServer::Request &request) {
                if (m_status != 200)
                    return TestHttpServer::Response{ m_status, "nope", {} };
                if (request.headers.value("if-none-match") == m_etag)
                    return TestHttpServer::Response{ 304, {}, { { "ETag", m_etag } } };
                return TestHttpServer::Response{ 200, m_body, { { "ETag", m_etag } } };
            });
            QVERIFY(m_server->start());
        }
    }
    QString where() const { return m_kind == File ? m_file : QString::fromLatin1(m_server->url("/map.bin")); }
    void put(const QByteArray &bytes)
    {
        if (m_kind == Url) {
            m_status = 200;
            if (bytes != m_body || m_etag.isEmpty())
                m_etag = "\"" + QByteArray::number(++m_version) + "\"";
            m_body = bytes;
            return;
        }
        const QString temporary = m_file + QStringLiteral(".new");
        writeAll(temporary, bytes);
        QVERIFY(QFile::rename(temporary, m_file) || (QFile::remove(m_file) && QFile::rename(temporary, m_file)));
    }
    // Two failures that differ in their words.
    void breakIt(int how)
    {
        if (m_kind == Url)
            m_status = how == 1 ? 404 : 500;
        else
            put(how == 1 ? record(1, 1, 1, 1) + record(0, 1, 1, 1) : record(0, 1, 1, 1));
    }

private:
    Kind m_kind;
    QString m_file;
    std::unique_ptr<TestHttpServer> m_server;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_etag;
    int m_version = 0;
};

// Notes every file call made on the window's thread while armed: there,
// a share that stops answering would hold the window.
class WindowThreadCalls : public fileio::SystemCalls
{
public:
    std::atomic<bool> armed{ false };
    QStringList made; // on the window's thread only

    int open(const char *path, int flags, mode_t mode) override
    {
        note("open", path);
        return SystemCalls::open(path, flags, mode);
    }
    int stat(const char *path, struct stat *info) override
    {
        note("stat", path);
        return SystemCalls::stat(path, info);
    }
    int lstat(const char *path, struct stat *info) override
    {
        note("lstat", path);
        return SystemCalls::lstat(path, info);
    }
    int access(const char *path, int mode) override
    {
        note("access", path);
        return SystemCalls::access(path, mode);
    }
    char *realpath(const char *path) override
    {
        note("realpath", path);
        return SystemCalls::realpath(path);
    }
    int statfs(const char *path, struct statfs *info) override
    {
        note("statfs", path);
        return SystemCalls::statfs(path, info);
    }
    bool listFolder(const char *path, QList<QByteArray> &names) override
    {
        note("listFolder", path);
        return SystemCalls::listFolder(path, names);
    }

private:
    void note(const char *call, const char *path)
    {
        if (armed && QThread::currentThread() == QCoreApplication::instance()->thread())
            made << QStringLiteral("%1(%2)").arg(QLatin1String(call), QFile::decodeName(path));
    }
};

} // namespace

Q_DECLARE_METATYPE(Source::Kind)

// The ground centre's display without its window, from a file and from a
// web server: what it shows and says, and that it never opens a box for
// what it cannot show.
class TestDisplaySession : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void statusLine_data();
    void statusLine();
    void start_data();
    void start();
    void titleNamesTheMapShown();
    void aChosenFileTakesThePlaceOfTheWebServer();
    void namesWhatStandsInThePlace_data();
    void namesWhatStandsInThePlace();
    void refusesEdits();
    void marksOutliveAFailure();
    void noFileCallOnTheWindowsThread();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDisplaySession::statusLine_data()
{
    QTest::addColumn<Source::Kind>("kind");
    QTest::addColumn<QString>("second");
    QTest::newRow("a file") << Source::File << "Record 1 of the map file has t = 0";
    QTest::newRow("a URL") << Source::Url << "HTTP 500";
}

// What the shown version holds; then, in red, what is wrong with the
// latest and since when, until the source holds what is shown again.
void TestDisplaySession::statusLine()
{
    QFETCH(Source::Kind, kind);
    QFETCH(QString, second);
    Source source(kind, m_dir->path());
    source.put(record(1, 1, 1, 1) + record(101, 5, 5, 4) + record(2, 9, 9, 9));
    Wall s(m_dir->path());
    QDateTime now(QDate(2026, 12, 21), QTime(10, 0, 0));
    s.session.setTimeSource([&] { return now; });
    s.core.start(source.where());
    QTRY_COMPARE(s.table.cell(ObjectTable::Name, 3), QStringLiteral("szikla 2"));
    const QString shown = s.session.statusLine();
    QVERIFY2(shown.startsWith(QStringLiteral("map.bin – ")) && shown.endsWith(QStringLiteral(" – 2 szikla, 1 e-kocka")),
             qPrintable(shown));
    QVERIFY(!s.session.statusFailing());
    QCOMPARE(s.session.displayTitle(), QStringLiteral("térképszerkesztő Ver. 1.0 – map.bin (megjelenítés)"));
    source.breakIt(1);
    QTRY_VERIFY(s.session.statusFailing());
    now = now.addSecs(65);
    source.breakIt(2);
    QTRY_VERIFY2(s.session.statusLine().contains(second), qPrintable(s.session.statusLine()));
    // Since the first failure, with the latest's words.
    QVERIFY2(s.session.statusLine().startsWith(QStringLiteral("map.bin: "))
                     && s.session.statusLine().endsWith(QStringLiteral(" (2026-12-21 10:00:00 óta)")),
             qPrintable(s.session.statusLine()));
    QCOMPARE(s.table.cell(ObjectTable::Name, 3), QStringLiteral("szikla 2"));
    source.put(record(1, 1, 1, 1) + record(101, 5, 5, 4) + record(2, 9, 9, 9));
    QTRY_VERIFY(!s.session.statusFailing());
    // As before, but for a file's time, which is the new copy's.
    const QString dash = QStringLiteral(" – ");
    QCOMPARE(s.session.statusLine().section(dash, 0, 0), shown.section(dash, 0, 0));
    QCOMPARE(s.session.statusLine().section(dash, 2), shown.section(dash, 2));
    QVERIFY(s.prompts.errors.isEmpty());
}

void TestDisplaySession::start_data()
{
    QTest::addColumn<Source::Kind>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("good");
    const QByteArray good = record(1, 1, 1, 1), refused = record(1, 1, 1, 1) + record(0, 1, 1, 1);
    const QByteArray torn = record(1, 1, 1, 1) + record(2, 2, 2, 2) + "abcd";
    for (const Source::Kind kind : { Source::File, Source::Url }) {
        const char *source = kind == Source::File ? "a file" : "a URL";
        QTest::addRow("%s, good", source) << kind << good << true;
        QTest::addRow("%s, refused", source) << kind << refused << false;
        // Not told from one being written: as later, not shown.
        QTest::addRow("%s, empty", source) << kind << QByteArray() << false;
        QTest::addRow("%s, cut inside a record", source) << kind << torn << false;
    }
}

// A display shows the map it starts with, or says why not on its status
// line and draws the empty map, never opening a box; once the map is
// whole, it is shown. What a stopped editor left is not its business.
void TestDisplaySession::start()
{
    QFETCH(Source::Kind, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, good);
    Source source(kind, m_dir->path());
    source.put(content);
    const QString left = path(QStringLiteral("recovery/recovery-1.json"));
    QDir().mkpath(path(QStringLiteral("recovery")));
    MemoryTable stopped;
    stopped.setRows({ { "szikla 7", "1", "2", "3" } });
    writeAll(left, recovery::encode({ stopped.cells(), QString(), std::nullopt }));
    Wall s(m_dir->path());
    QSignalSpy redraws(&s.document, &MapDocument::redrawRequested);
    s.core.start(source.where());
    QTRY_VERIFY(redraws.size() >= 1);
    QTRY_COMPARE(s.session.statusFailing(), !good);
    QCOMPARE(redraws.size(), 1);
    QCOMPARE(s.table.cell(ObjectTable::Name, 1), good ? QStringLiteral("szikla 1") : QString());
    if (!good) {
        source.put(record(3, 3, 3, 3));
        QTRY_COMPARE_WITH_TIMEOUT(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 3"), 5000);
        QVERIFY(!s.session.statusFailing());
    }
    QVERIFY(s.prompts.errors.isEmpty());
    QVERIFY(s.prompts.questions.isEmpty());
    QVERIFY(QFile::exists(left));
}

void TestDisplaySession::titleNamesTheMapShown()
{
    const QString shown = path(QStringLiteral("palya.bin"));
    const QString missing = path(QStringLiteral("masik.bin"));
    Wall s(m_dir->path());
    // Waited for: named before it exists.
    s.core.start(shown);
    QCOMPARE(s.session.displayTitle(), QStringLiteral("térképszerkesztő Ver. 1.0 – palya.bin (megjelenítés)"));
    writeAll(shown, record(1, 1, 1, 1));
    QTRY_COMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // Another file chosen that cannot be shown leaves the title, the map
    // and the following on the one shown.
    s.prompts.files << missing;
    QVERIFY(!s.session.open());
    QCOMPARE(s.prompts.errors.size(), 1);
    QCOMPARE(s.session.displayTitle(), QStringLiteral("térképszerkesztő Ver. 1.0 – palya.bin (megjelenítés)"));
    QCOMPARE(s.core.follower().path(), shown);
}

// Betöltés on a display that shows a web server's map: the chosen file is
// shown and followed, and nothing the server sends later replaces it.
void TestDisplaySession::aChosenFileTakesThePlaceOfTheWebServer()
{
    Source web(Source::Url, m_dir->path());
    web.put(record(1, 1, 1, 1));
    Wall s(m_dir->path());
    s.core.start(web.where());
    QTRY_COMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    const QString chosen = path(QStringLiteral("sajat.bin"));
    writeAll(chosen, record(5, 5, 5, 5));
    s.prompts.files << chosen;
    QVERIFY(s.session.open());
    QCOMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 5"));
    QVERIFY2(s.session.statusLine().startsWith(QStringLiteral("sajat.bin – ")), qPrintable(s.session.statusLine()));
    web.put(record(2, 2, 2, 2));
    // Two of the display's seconds, and more.
    QTest::qWait(2500 / FastClockSpeed);
    QCOMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 5"));
    // The chosen file is followed now.
    const QString temporary = path(QStringLiteral("sajat.bin.new"));
    writeAll(temporary, record(6, 6, 6, 6));
    QVERIFY(QFile::rename(temporary, chosen) || (QFile::remove(chosen) && QFile::rename(temporary, chosen)));
    QTRY_COMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 6"));
    QVERIFY(s.prompts.errors.isEmpty());
}

void TestDisplaySession::namesWhatStandsInThePlace_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("later"); // in place of a version shown
    QTest::addColumn<QString>("words");
    QTest::newRow("nothing yet") << "missing" << false << "még nem létezik";
    QTest::newRow("a file for its folder") << "notdir" << false << "még nem létezik";
    QTest::newRow("a loop of links") << "loop" << false << "its path is a loop of symbolic links";
    QTest::newRow("a folder") << "folder" << false << "a folder stands in the file's place";
    QTest::newRow("a device") << "device" << false << "a device stands in the file's place";
    QTest::newRow("gone, later") << "missing" << true << "is not there";
    QTest::newRow("a file for its folder, later") << "notdir" << true << "is not there";
    QTest::newRow("a loop of links, later") << "loop" << true << "its path is a loop of symbolic links";
}

// At the start as later, what is in the file's place is said as what it is.
void TestDisplaySession::namesWhatStandsInThePlace()
{
    QFETCH(QString, what);
    QFETCH(bool, later);
    QFETCH(QString, words);
    QVERIFY(QDir().mkdir(path(QStringLiteral("sub"))));
    const QString map = path(QStringLiteral("sub/map.bin"));
    const QByteArray name = QFile::encodeName(map);
    Wall s(m_dir->path());
    if (later) {
        writeAll(map, record(1, 1, 1, 1));
        s.core.start(map);
        QTRY_COMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
        QVERIFY(QFile::remove(map));
    }
    if (what == QLatin1String("loop")) {
        QCOMPARE(symlink("map.bin", name.constData()), 0);
    } else if (what == QLatin1String("notdir")) {
        QVERIFY(QDir(path(QStringLiteral("sub"))).removeRecursively());
        writeAll(path(QStringLiteral("sub")), "a file where the folder was");
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(map));
    } else if (what == QLatin1String("device")) {
        // The null device's numbers, on a node of the test's own.
        if (mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("this user may not make a device node");
    }
    if (!later)
        s.core.start(map);
    QTRY_VERIFY_WITH_TIMEOUT(s.session.statusFailing(), 7000);
    QVERIFY2(s.session.statusLine().contains(words), qPrintable(s.session.statusLine()));
    QVERIFY(s.prompts.errors.isEmpty());
}

// A display's table takes no edit, typed or recorded, and keeps no history
// of the versions it showed.
void TestDisplaySession::refusesEdits()
{
    Wall s(m_dir->path());
    s.document.reload(path(QStringLiteral("m.bin")), record(1, 10, 10, 10) + record(2, 20, 20, 20));
    const QVector<QString> shown = s.table.cells();
    s.document.recordCellEdit(ObjectTable::X, 1, QStringLiteral("10"), QStringLiteral("11"));
    QVERIFY(!s.document.table().setData(s.document.table().index(0, ObjectTable::X), QStringLiteral("11")));
    QVERIFY(!s.document.edit(QStringLiteral("Sor törlése"), [&] {
        deleteRow(s.table, 1);
        return true;
    }));
    QCOMPARE(s.table.cells(), shown);
    for (quint16 n = 1; n <= 1000; ++n)
        s.document.reload(path(QStringLiteral("m.bin")), record(n % 99 + 1, n, 20, 20));
    QCOMPARE(s.document.undoStack()->count(), 0);
}

// Once a display follows a file, new versions, by rename and written in
// place, reach the table without a call on the file from the window's
// thread: every look, the resolving of its name included, runs on the
// looks' own thread.
void TestDisplaySession::noFileCallOnTheWindowsThread()
{
    const QString map = path(QStringLiteral("map.bin"));
    writeAll(map, record(1, 1, 1, 1));
    WindowThreadCalls calls;
    Wall s(m_dir->path(), calls);
    s.core.start(map);
    QTRY_COMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    calls.armed = true;
    const QString temporary = path(QStringLiteral("map.bin.new"));
    writeAll(temporary, record(2, 2, 2, 2));
    QCOMPARE(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(map).constData()), 0);
    QTRY_COMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 2"));
    writeAll(map, record(3, 3, 3, 3));
    QTRY_COMPARE(s.table.cell(ObjectTable::Name, 1), QStringLiteral("szikla 3"));
    calls.armed = false;
    QVERIFY2(calls.made.isEmpty(), qPrintable(calls.made.join(QStringLiteral(", "))));
}

// What a version changed stays marked for a minute; a failure meanwhile,
// and the same version shown again after it, does not end the marks early.
void TestDisplaySession::marksOutliveAFailure()
{
    Source source(Source::File, m_dir->path());
    source.put(record(1, 100, 100, 10));
    Wall s(m_dir->path());
    auto *clock = new ManualClock;
    s.session.setMarkClock(std::unique_ptr<Clock>(clock));
    s.core.start(source.where());
    QTRY_COMPARE(s.table.cell(ObjectTable::X, 1), QStringLiteral("100"));
    source.put(record(1, 300, 100, 10));
    QTRY_COMPARE(s.table.cell(ObjectTable::X, 1), QStringLiteral("300"));
    QCOMPARE(s.session.changes().moved.size(), size_t(1));
    clock->advance(DisplaySession::MarkMs / 2);
    source.breakIt(1);
    QTRY_VERIFY(s.session.statusFailing());
    source.put(record(1, 300, 100, 10));
    QTRY_VERIFY(!s.session.statusFailing());
    QCOMPARE(s.session.changes().moved.size(), size_t(1));
    clock->advance(DisplaySession::MarkMs / 2);
    QVERIFY(s.session.changes().nothingChanged());
}

QTEST_GUILESS_MAIN(TestDisplaySession)
#include "tst_displaysession.moc"
