/*
 * Holds the screen awake by two independent routes, a platform callback and a D-Bus service, and
 * undoes both. hold() turns the callback on, then asks the screen saver service, or the portal
 * when that service is not registered, and keeps the cookie or request path from the reply.
 * release() turns the callback off and ends the inhibition with whichever was kept. m_holding
 * makes a repeated call to either do nothing.
 */
#include "app/screenawake.h"

#include "app/waylandidle.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QVariantMap>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Reason = QStringLiteral("A pálya térképe a falon");
// A bus that does not answer must not hold up the display for long.
constexpr int BusTimeoutMs = 2000;

bool offers(const QDBusConnection &bus, const QString &service)
{
    // The order matters, since interface() is null on a bus that is not connected. Only a name
    // that has an owner now counts: a service the bus could start on demand is taken as absent.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value();
}

QDBusMessage call(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                  const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, BusTimeoutMs);
}

} // namespace

ScreenAwake::Suspend ScreenAwake::platform(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Made once the window has its surface: when it is first shown.
        return [window = QPointer<QWidget>(window), inhibitor = std::shared_ptr<WaylandIdleInhibitor>()](
                       bool suspend) mutable {
            // Made at most once, on the first suspend that finds a native window; later calls
            // reuse it. It is in a shared_ptr because std::function needs a callable that can be
            // copied.
            if (!inhibitor && suspend && window && window->windowHandle())
                inhibitor = std::make_shared<WaylandIdleInhibitor>(window->windowHandle());
            if (inhibitor)
                inhibitor->hold(suspend);
        };
    }
    return [](bool suspend) {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display *display = x11 ? x11->display() : nullptr;
        int event = 0, error = 0;
        // Without an X display or the extension this does nothing, which leaves the bus as the
        // only route.
        if (!display || !XScreenSaverQueryExtension(display, &event, &error))
            return;
        XScreenSaverSuspend(display, suspend ? True : False);
        // Xlib buffers requests, so without the flush this one could wait until something else
        // sends the buffer.
        XFlush(display);
    };
}

ScreenAwake::ScreenAwake(Suspend platform, QDBusConnection bus, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_bus(std::move(bus))
{
}

ScreenAwake::~ScreenAwake()
{
    release();
}

void ScreenAwake::hold()
{
    if (std::exchange(m_holding, true))
        return;
    if (m_platform)
        m_platform(true);
    const QString application = QStringLiteral("terkepszerkeszto");
    if (offers(m_bus, ScreenSaverService)) {
        const QDBusReply<uint> cookie = call(m_bus, ScreenSaverService, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                             ScreenSaverService, QStringLiteral("Inhibit"), { application, Reason });
        // An error or a timeout leaves m_cookie empty, so release() sends no UnInhibit. The portal
        // is not tried in that case either.
        if (cookie.isValid())
            m_cookie = cookie.value();
    } else if (offers(m_bus, PortalService)) {
        // 8: the session's going idle, which blanks the screen.
        const QDBusReply<QDBusObjectPath> request
                = call(m_bus, PortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                       QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"),
                       { QString(), uint(8), QVariantMap{ { QStringLiteral("reason"), Reason } } });
        if (request.isValid())
            m_request = request.value();
    }
}

void ScreenAwake::release()
{
    if (!std::exchange(m_holding, false))
        return;
    if (m_platform)
        m_platform(false);
    if (m_cookie)
        call(m_bus, ScreenSaverService, QStringLiteral("/org/freedesktop/ScreenSaver"), ScreenSaverService,
             QStringLiteral("UnInhibit"), { *std::exchange(m_cookie, std::nullopt) });
    // The portal's inhibition lasts as long as its request object, so it is ended by closing the
    // path that hold() kept.
    if (m_request)
        call(m_bus, PortalService, std::exchange(m_request, std::nullopt)->path(),
             QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"), {});
}
