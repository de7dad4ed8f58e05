// A session bus's screen saver service, as a desktop offers it, or with
// --portal the desktop portal's inhibitor, that says on its standard output
// each call it receives.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <cstdio>

// Its slots are exported as D-Bus methods under the interface in Q_CLASSINFO, so their spelling is
// part of the protocol.
class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        std::printf("Inhibit %s: %s\n", qPrintable(application), reason.isEmpty() ? "no reason" : "a reason");
        // Standard output is buffered in blocks when it goes to a pipe; without the flush a
        // waiting reader would not see the line yet.
        std::fflush(stdout);
        // The same cookie for each call, so a caller that hands it back shows up as "UnInhibit
        // 41".
        return 41;
    }
    void UnInhibit(uint cookie)
    {
        std::printf("UnInhibit %u\n", cookie);
        std::fflush(stdout);
    }
};

// The object behind the handle that Portal::Inhibit returns; a caller ends its inhibition by
// calling Close on it.
class Request : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public slots:
    void Close()
    {
        std::printf("Close\n");
        std::fflush(stdout);
    }
};

// Shared by the handle Inhibit returns and the registration in main: if the two differed, Close
// would not reach the Request.
const char *const RequestPath = "/org/freedesktop/portal/desktop/request/1_1/t";

class Portal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public slots:
    QDBusObjectPath Inhibit(const QString &window, uint flags, const QVariantMap &options)
    {
        // The quotes make an empty window name visible. A missing "reason" key gives an invalid
        // QVariant, whose string is empty, and so counts as no reason.
        std::printf("Inhibit '%s' %u: %s\n", qPrintable(window), flags,
                    options.value(QStringLiteral("reason")).toString().isEmpty() ? "no reason" : "a reason");
        std::fflush(stdout);
        return QDBusObjectPath(QLatin1String(RequestPath));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (application.arguments().contains(QStringLiteral("--portal"))) {
        Portal portal;
        Request request;
        // The objects go on the bus before the name is taken, so whoever sees the name finds them
        // there. A name that another process already owns ends the program with 1.
        if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                QDBusConnection::ExportAllSlots)
            || !bus.registerObject(QLatin1String(RequestPath), &request, QDBusConnection::ExportAllSlots)
            || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
            return 1;
        // Printed only once the name is held, so a script can wait for this line before it starts
        // the program under test.
        std::printf("ready\n");
        std::fflush(stdout);
        return application.exec();
    }
    ScreenSaver saver;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "screensaverstub.moc"
