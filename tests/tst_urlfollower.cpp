/*
 * Runs UrlFollower against a web server inside the test, and once against lighttpd. init() gives
 * each test a fresh document, follower and pair of manual clocks; follow() asks for the map at
 * once, and later polls come as the test advances m_polls, while m_answers times the wait for an
 * answer. The handlers read m_body and m_etag at each request, mostly through serving(), so a test
 * publishes a new version by changing both. What came of it is read from the document's table and
 * the follower's signals.
 */
#include "support/httpserver.h"
#include "support/maps.h"
#include "table/mapdocument.h"
#include "table/mapformat.h"
#include "table/urlfollower.h"

#include "support/files.h"
#include "support/manualclock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

// A display's map from a web server: conditional polls, only whole bodies,
// redirects, and a server that stalls, fails or goes away, told in words
// while the last good map stays.
class TestUrlFollower : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void aNewVersionIsShownAndAnUnchangedOneIsNotFetched();
    void failuresAreToldAndTheMapStays_data();
    void failuresAreToldAndTheMapStays();
    void aCutBodyThatStallsIsNeverShown();
    void aServerThatComesBackIsFollowed();
    void redirectsAreFollowed();
    void aRealWebServer();

private:
    // The first argument of record() shows in the name: record(1, ...) reads "szikla 1" and
    // record(2, ...) "szikla 2". So this one cell tells which version the document holds.
    QString name() const { return m_document->table().cell(ObjectTable::Name, 1); }
    // The follower's next second, and what it asks the server then.
    void nextPoll(TestHttpServer &server);
    // Polls until done holds, at most polls times.
    bool pollUntil(const std::function<bool()> &done, int polls = 5);
    // Time passes for the wait for an answer alone.
    void waitForAnswer(int milliseconds) { m_answers->advance(milliseconds); }

    // Both clocks belong to m_follower, which takes them in init(). These plain pointers only let
    // the test move time, and must not be deleted or used once the follower is gone.
    ManualClock *m_polls = nullptr;
    ManualClock *m_answers = nullptr;

    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<UrlFollower> m_follower;
    // The two change together. With a new body under the old tag, the follower's next
    // If-None-Match would still match, and it would get a 304 in place of the new map.
    QByteArray m_body;
    QByteArray m_etag;
};

namespace {

// Answers as a server that knows ETags: a request naming the current tag gets a 304 without a
// body, any other the whole map. A poll that asks with "1" gets a 304 while m_etag is "1", and a
// 200 once it is "2".
TestHttpServer::Response serving(const QByteArray &body, const QByteArray &etag, const TestHttpServer::Request &request)
{
    if (request.headers.value("if-none-match") == etag)
        return { 304, {}, { { "ETag", etag } } };
    // The date is the same for every version, so only the ETag tells two versions apart.
    return { 200, body, { { "ETag", etag }, { "Last-Modified", "Mon, 04 Jan 2027 10:00:00 GMT" } } };
}

} // namespace

void TestUrlFollower::init()
{
    m_document = std::make_unique<MapDocument>(fileio::SystemCalls::system());
    m_document->setReadOnly(true);
    m_follower = std::make_unique<UrlFollower>(*m_document);
    // Kept as plain pointers before ownership passes to the follower. setClocks() comes before any
    // follow(), so no wait starts on real time.
    m_polls = new ManualClock;
    m_answers = new ManualClock;
    m_follower->setClocks(std::unique_ptr<Clock>(m_polls), std::unique_ptr<Clock>(m_answers));
    m_body = record(1, 100, 100, 10);
    // The quotes are part of an ETag, and serving() compares the value byte for byte, quotes
    // included.
    m_etag = "\"1\"";
}

void TestUrlFollower::nextPoll(TestHttpServer &server)
{
    // Counted before the clock moves, so that the request this poll causes cannot slip into the
    // old count.
    const qsizetype asked = server.requests.size();
    m_polls->advance(UrlFollower::PollMs);
    // A failure here returns from nextPoll() alone; the calling test runs on, though it is already
    // marked as failed.
    QTRY_COMPARE(server.requests.size(), asked + 1);
    // Its answer handled too.
    QTest::qWait(50);
}

// Waits up to 200 ms before each poll, so a condition that already holds costs no request. With
// the default of 5 there are at most five polls and six waits: the last wait, after the loop, is
// for the fifth poll's answer.
bool TestUrlFollower::pollUntil(const std::function<bool()> &done, int polls)
{
    for (int i = 0; i < polls && !QTest::qWaitFor(done, 200); ++i)
        m_polls->advance(UrlFollower::PollMs);
    return QTest::qWaitFor(done, 200);
}

void TestUrlFollower::aNewVersionIsShownAndAnUnchangedOneIsNotFetched()
{
    TestHttpServer server([&](const TestHttpServer::Request &request) { return serving(m_body, m_etag, request); });
    QVERIFY(server.start());
    // Watching starts before follow(), so that the first load is counted too.
    QSignalSpy reloaded(m_follower.get(), &MapSource::reloaded);
    m_follower->follow(QString::fromLatin1(server.url("/map.bin")));
    QTRY_COMPARE(reloaded.size(), 1);
    QCOMPARE(name(), QStringLiteral("szikla 1"));
    // The server's Last-Modified is the version's time.
    QCOMPARE(m_follower->versionTime().toUTC(), QDateTime(QDate(2027, 1, 4), QTime(10, 0), Qt::UTC));
    nextPoll(server);
    nextPoll(server);
    // One request from follow() and one from each of the two polls.
    QCOMPARE(server.requests.size(), 3);
    // Each poll after the first asked with the ETag, and got a 304.
    for (qsizetype i = 1; i < server.requests.size(); ++i)
        QCOMPARE(server.requests[i].headers.value("if-none-match"), m_etag);
    // A 304 is no reload: the count stays at the one from the first load.
    QCOMPARE(reloaded.size(), 1);
    m_body = record(2, 200, 200, 20);
    m_etag = "\"2\"";
    nextPoll(server);
    QTRY_COMPARE(name(), QStringLiteral("szikla 2"));
    QCOMPARE(reloaded.size(), 2);
}

void TestUrlFollower::failuresAreToldAndTheMapStays_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("words");
    QTest::newRow("404") << 404 << QByteArray("nope") << "a kiszolgálón nincs ilyen fájl (HTTP 404)";
    QTest::newRow("500") << 500 << QByteArray("oops") << "a kiszolgáló hibát jelzett (HTTP 500)";
    // A record is 8 bytes long, so 12 bytes are one whole record and half of the next.
    QTest::newRow("cut inside a record") << 200 << QByteArray(12, 'x') << "egy rekord közepén ér véget";
    // An empty body is a complete answer by its length, and still no map.
    QTest::newRow("empty") << 200 << QByteArray() << "üres";
}

void TestUrlFollower::failuresAreToldAndTheMapStays()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, words);
    bool broken = false;
    TestHttpServer server([&](const TestHttpServer::Request &request) {
        if (!broken)
            return serving(m_body, m_etag, request);
        // The broken answer ignores the tag asked with, so the second poll meets the same failure
        // again and not a 304.
        return TestHttpServer::Response{ status, body, { { "ETag", "\"bad\"" } } };
    });
    QVERIFY(server.start());
    QSignalSpy failed(m_follower.get(), &MapSource::failed);
    m_follower->follow(QString::fromLatin1(server.url("/map.bin")));
    QTRY_COMPARE(name(), QStringLiteral("szikla 1"));
    // Broken only after a good map is shown; otherwise there would be no map whose staying could
    // be checked.
    broken = true;
    nextPoll(server);
    QTRY_COMPARE(failed.size(), 1);
    const QString message = failed[0][0].toString();
    QVERIFY2(message.contains(words) && message.contains(QString::fromLatin1(server.url("/map.bin"))), qPrintable(message));
    QCOMPARE(name(), QStringLiteral("szikla 1"));
    // Told once, not at every poll.
    nextPoll(server);
    QCOMPARE(failed.size(), 1);
}

void TestUrlFollower::aCutBodyThatStallsIsNeverShown()
{
    // The whole body would change row 1 and fill row 2, so a part of it shown by mistake would be
    // seen in one of the two cells checked below.
    const QByteArray next = record(2, 200, 200, 20) + record(1, 300, 300, 30);
    bool cut = false;
    TestHttpServer server([&](const TestHttpServer::Request &request) {
        if (!cut)
            return serving(m_body, m_etag, request);
        // Shorter than its Content-Length, and then nothing.
        return TestHttpServer::Response{ 200, next, { { "ETag", "\"3\"" } }, -1, 12 };
    });
    QVERIFY(server.start());
    QSignalSpy failed(m_follower.get(), &MapSource::failed);
    m_follower->follow(QString::fromLatin1(server.url("/map.bin")));
    QTRY_COMPARE(name(), QStringLiteral("szikla 1"));
    cut = true;
    nextPoll(server);
    // Its first bytes came; from the last of them, nothing until the timeout.
    QTest::qWait(100);
    // One millisecond short of the timeout, so the failure must not have been told yet; the single
    // millisecond further down completes it.
    waitForAnswer(UrlFollower::TimeoutMs - 1);
    // The polls meanwhile ask nothing more of a server that stalls.
    const qsizetype asked = server.requests.size();
    m_polls->advance(UrlFollower::PollMs);
    QTest::qWait(100);
    QCOMPARE(server.requests.size(), asked);
    QCOMPARE(failed.size(), 0);
    waitForAnswer(1);
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY2(failed[0][0].toString().contains(QStringLiteral("nem válaszol")), qPrintable(failed[0][0].toString()));
    QCOMPARE(name(), QStringLiteral("szikla 1"));
    QCOMPARE(m_document->table().cell(ObjectTable::Name, 2), QString());
    // The polls go on: the server's next whole answer is shown.
    cut = false;
    m_body = next;
    m_etag = "\"4\"";
    QVERIFY(pollUntil([&] { return name() == QStringLiteral("szikla 2"); }));
}

void TestUrlFollower::aServerThatComesBackIsFollowed()
{
    auto server = std::make_unique<TestHttpServer>([&](const TestHttpServer::Request &request) {
        return serving(m_body, m_etag, request);
    });
    QVERIFY(server->start());
    // Kept before the server goes, because the follower goes on asking the same URL and the second
    // server has to listen on the same port.
    const quint16 port = server->serverPort();
    QSignalSpy failed(m_follower.get(), &MapSource::failed);
    QSignalSpy current(m_follower.get(), &MapSource::current);
    m_follower->follow(QString::fromLatin1(server->url("/map.bin")));
    QTRY_COMPARE(name(), QStringLiteral("szikla 1"));
    // Nothing listens on the port from here on, so the next poll's connection is refused.
    server.reset();
    QVERIFY(pollUntil([&] { return failed.size() == 1; }));
    QVERIFY2(failed[0][0].toString().contains(QStringLiteral("visszautasította")), qPrintable(failed[0][0].toString()));
    // Back, with a newer version: it is shown.
    m_body = record(2, 200, 200, 20);
    m_etag = "\"2\"";
    server = std::make_unique<TestHttpServer>([&](const TestHttpServer::Request &request) {
        return serving(m_body, m_etag, request);
    });
    QVERIFY(server->start(port));
    QVERIFY(pollUntil([&] { return name() == QStringLiteral("szikla 2"); }));
}

void TestUrlFollower::redirectsAreFollowed()
{
    TestHttpServer server([&](const TestHttpServer::Request &request) -> TestHttpServer::Response {
        // The Location has no host, so the follower has to resolve it against the URL it asked.
        if (request.path == "/old/map.bin")
            return { 301, {}, { { "Location", "/new/map.bin" } } };
        return serving(m_body, m_etag, request);
    });
    QVERIFY(server.start());
    m_follower->follow(QString::fromLatin1(server.url("/old/map.bin")));
    QTRY_COMPARE(name(), QStringLiteral("szikla 1"));
    // Request 0 was for the old path. value() gives an empty request if there was no second one,
    // so the comparison fails without an index out of range.
    QCOMPARE(server.requests.value(1).path, QByteArray("/new/map.bin"));
}

// lighttpd from Debian, with a configuration of the test's own on a free
// port: its ETag and Last-Modified, and a 304 for every unchanged poll.
void TestUrlFollower::aRealWebServer()
{
    // Given directories, findExecutable() looks in these alone and not in PATH, which often lacks
    // /usr/sbin for an ordinary user.
    const QString lighttpd = QStandardPaths::findExecutable(QStringLiteral("lighttpd"), { "/usr/sbin", "/usr/bin" });
    if (lighttpd.isEmpty())
        QSKIP("needs lighttpd (scripts/setup test installs it)");
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("www")));
    writeAll(dir.filePath(QStringLiteral("www/map.bin")), m_body);
    quint16 port = 0;
    {
        // Listening without a port makes the system pick a free one. The scope closes the probe
        // again, so that lighttpd can bind the port.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    QFile config(dir.filePath(QStringLiteral("lighttpd.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("server.document-root = \"%1\"\nserver.port = %2\nserver.bind = \"127.0.0.1\"\n"
                                "server.modules = (\"mod_accesslog\")\naccesslog.filename = \"|exec cat >> '%3'\"\n"
                                "server.errorlog = \"%4\"\nmimetype.assign = (\".bin\" => \"application/octet-stream\")\n")
                         .arg(dir.filePath(QStringLiteral("www")))
                         .arg(port)
                         .arg(dir.filePath(QStringLiteral("access.log")), dir.filePath(QStringLiteral("error.log")))
                         .toUtf8());
    // Closing writes out what is buffered, so that lighttpd reads the whole configuration.
    config.close();
    QProcess server;
    // -D keeps lighttpd in the foreground, so the process that terminate() reaches is the server
    // itself.
    server.start(lighttpd, { QStringLiteral("-D"), QStringLiteral("-f"), config.fileName() });
    QVERIFY(server.waitForStarted());
    // Stops the server on every way out, also when a check fails. Declared after dir and server,
    // it runs before either is destroyed.
    const auto stop = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished(3000);
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/map.bin").arg(port);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("error.log"))), 3000);
    m_follower->follow(url);
    QTRY_COMPARE_WITH_TIMEOUT(name(), QStringLiteral("szikla 1"), 5000);
    for (int i = 0; i < 3; ++i) {
        m_polls->advance(UrlFollower::PollMs);
        QTest::qWait(150);
    }
    // A new version, renamed over the old as a save does.
    writeAll(dir.filePath(QStringLiteral("www/.map.bin.new")), record(2, 200, 200, 20));
    // std::rename() replaces an existing file in one step, where QFile::rename() would refuse.
    QCOMPARE(std::rename(QFile::encodeName(dir.filePath(QStringLiteral("www/.map.bin.new"))).constData(),
                         QFile::encodeName(dir.filePath(QStringLiteral("www/map.bin"))).constData()),
             0);
    QVERIFY(pollUntil([&] { return name() == QStringLiteral("szikla 2"); }));
    // Through a pipe, which lighttpd writes each line to as it comes.
    const auto answered = [&](const char *status) {
        // The status follows the closing quote of the request line, as in "GET /map.bin HTTP/1.1"
        // 200 8, so a size or a time that happens to be 200 is not counted.
        return readAll(dir.filePath(QStringLiteral("access.log"))).count(QByteArray("\" ") + status + " ");
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered("200") >= 2 && answered("304") >= 2, 5000);
    // One 200 for each version; every other poll that was answered cost no body.
    QCOMPARE(answered("200"), 2);
}

// Network and timers need an event loop but no windows, so the test runs without a display.
QTEST_GUILESS_MAIN(TestUrlFollower)
#include "tst_urlfollower.moc"
