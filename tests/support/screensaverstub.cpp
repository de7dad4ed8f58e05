// A session bus's screen saver service, as a desktop offers it, that says
// on its standard output each call it receives.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <cstdio>

// Each slot flushes after its line, so that a reader on a pipe sees the call at once and not when
// the buffer fills.
class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    // The reply is 41 for each call, so a caller that inhibits twice gets the same cookie twice.
    uint Inhibit(const QString &application, const QString &reason)
    {
        std::printf("Inhibit %s: %s\n", qPrintable(application), reason.isEmpty() ? "no reason" : "a reason");
        std::fflush(stdout);
        return 41;
    }
    void UnInhibit(uint cookie)
    {
        std::printf("UnInhibit %u\n", cookie);
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ScreenSaver saver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a client that sees the service appear can call
    // it. If either step fails, the program exits with 1 and never prints ready.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "screensaverstub.moc"
