#include "app/screenawake.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>

// A display keeps the screen on through the session bus's screen saver
// service: a stub of it on a private bus receives Inhibit, then UnInhibit
// with the cookie it gave.
class TestScreenAwake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void inhibitsUntilReleased();
    void thePortalWhereNoScreenSaver();
    void noServiceNoHarm();

private:
    QString readLine(QProcess &process);
    QProcess m_bus;
    QString m_address;
};

QString TestScreenAwake::readLine(QProcess &process)
{
    for (int i = 0; i < 50 && !process.canReadLine(); ++i)
        process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
}

void TestScreenAwake::initTestCase()
{
    m_bus.start(QStringLiteral("dbus-daemon"), { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") });
    if (!m_bus.waitForStarted(5000))
        QSKIP("no dbus-daemon to run a private bus");
    m_address = readLine(m_bus);
    QVERIFY(!m_address.isEmpty());
}

void TestScreenAwake::cleanupTestCase()
{
    m_bus.kill();
    m_bus.waitForFinished();
}

void TestScreenAwake::inhibitsUntilReleased()
{
    QProcess stub;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    stub.setProcessEnvironment(environment);
    stub.start(QStringLiteral(TERKEP_SCREENSAVER_STUB), QStringList());
    QVERIFY(stub.waitForStarted(5000));
    QCOMPARE(readLine(stub), QStringLiteral("ready"));
    {
        QList<bool> suspended;
        ScreenAwake awake([&](bool suspend) { suspended << suspend; },
                          QDBusConnection::connectToBus(m_address, QStringLiteral("inhibits")));
        awake.hold();
        QCOMPARE(readLine(stub), QStringLiteral("Inhibit terkepszerkeszto: a reason"));
        // Held once, however often the window is shown.
        awake.hold();
        awake.release();
        QCOMPARE(readLine(stub), QStringLiteral("UnInhibit 41"));
        awake.release();
        QCOMPARE(suspended, (QList<bool>{ true, false }));
        // Closed without a release, the hold ends all the same.
        awake.hold();
        QCOMPARE(readLine(stub), QStringLiteral("Inhibit terkepszerkeszto: a reason"));
    }
    QCOMPARE(readLine(stub), QStringLiteral("UnInhibit 41"));
    stub.kill();
    stub.waitForFinished();
}

// Without the screen saver service, the desktop portal is asked to keep the
// session from going idle (its flag 8), and the request is closed after.
void TestScreenAwake::thePortalWhereNoScreenSaver()
{
    QProcess stub;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    stub.setProcessEnvironment(environment);
    stub.start(QStringLiteral(TERKEP_SCREENSAVER_STUB), { QStringLiteral("--portal") });
    QVERIFY(stub.waitForStarted(5000));
    QCOMPARE(readLine(stub), QStringLiteral("ready"));
    ScreenAwake awake([](bool) {}, QDBusConnection::connectToBus(m_address, QStringLiteral("portal")));
    awake.hold();
    QCOMPARE(readLine(stub), QStringLiteral("Inhibit '' 8: a reason"));
    awake.release();
    QCOMPARE(readLine(stub), QStringLiteral("Close"));
    stub.kill();
    stub.waitForFinished();
}

// A bus without the service, or no bus at all: the X server's part alone.
void TestScreenAwake::noServiceNoHarm()
{
    for (const QDBusConnection &bus : { QDBusConnection::connectToBus(m_address, QStringLiteral("empty")),
                                        QDBusConnection(QString()) }) {
        QList<bool> suspended;
        ScreenAwake awake([&](bool suspend) { suspended << suspend; }, bus);
        awake.hold();
        awake.release();
        QCOMPARE(suspended, (QList<bool>{ true, false }));
    }
}

QTEST_GUILESS_MAIN(TestScreenAwake)
#include "tst_screenawake.moc"
