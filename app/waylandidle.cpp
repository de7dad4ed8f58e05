/*
 * Binds the compositor's idle-inhibit manager over Qt's own Wayland connection and keeps at most
 * one inhibitor, on the window's current surface. The constructor finds the manager with a
 * blocking round trip. After that hold() and the window's Expose and Hide events all lead to
 * follow(), which replaces the inhibitor only when the wanted surface differs from m_surface.
 * Without a manager follow() returns at once.
 */
#include "app/waylandidle.h"

#include "idle-inhibit-unstable-v1-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <cstring>

namespace {

struct Globals
{
    zwp_idle_inhibit_manager_v1 *manager = nullptr;
};

// Runs for each global the compositor announces during the round trip. The manager stays null if
// its interface is not among them.
void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        static_cast<Globals *>(data)->manager = static_cast<zwp_idle_inhibit_manager_v1 *>(
                wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}

void removed(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = { announced, removed };

wl_display *qtDisplay()
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native || QGuiApplication::platformName() != QLatin1String("wayland"))
        return nullptr;
    return static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
}

} // namespace

WaylandIdleInhibitor::WaylandIdleInhibitor(QWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    wl_display *display = qtDisplay();
    if (!display || !window)
        return;
    // A queue of the program's own: the globals are asked for and answered
    // here, without dispatching the events Qt waits for on its own queue.
    m_queue = wl_display_create_queue(display);
    wl_registry *registry = wl_display_get_registry(display);
    // Proxies made from the registry inherit its queue, so the manager and its inhibitors belong
    // to m_queue too.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(registry), m_queue);
    Globals globals;
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip_queue(display, m_queue);
    wl_registry_destroy(registry);
    m_manager = globals.manager;
    window->installEventFilter(this);
}

WaylandIdleInhibitor::~WaylandIdleInhibitor()
{
    // The order is inhibitor, manager, queue: a queue must outlive the proxies attached to it. The
    // flush sends the destroy requests, which are otherwise only buffered.
    drop();
    if (m_manager)
        zwp_idle_inhibit_manager_v1_destroy(m_manager);
    if (m_queue) {
        if (wl_display *display = qtDisplay())
            wl_display_flush(display);
        wl_event_queue_destroy(m_queue);
    }
}

void WaylandIdleInhibitor::hold(bool holding)
{
    m_holding = holding;
    follow();
}

bool WaylandIdleInhibitor::eventFilter(QObject *watched, QEvent *event)
{
    // A window shown again has a new surface, known once it is exposed.
    if (watched == m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Hide))
        follow();
    return QObject::eventFilter(watched, event);
}

void WaylandIdleInhibitor::follow()
{
    if (!m_manager)
        return;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    // Null when nothing is held, or when the window is gone, hidden or without a platform window;
    // the inhibitor is then dropped and none is made.
    wl_surface *surface = m_holding && m_window && m_window->isVisible() && m_window->handle()
            ? static_cast<wl_surface *>(native->nativeResourceForWindow("surface", m_window))
            : nullptr;
    if (surface == m_surface)
        return;
    drop();
    if (surface) {
        m_inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(m_manager, surface);
        m_surface = surface;
    }
    if (wl_display *display = qtDisplay())
        wl_display_flush(display);
}

void WaylandIdleInhibitor::drop()
{
    if (m_inhibitor)
        zwp_idle_inhibitor_v1_destroy(std::exchange(m_inhibitor, nullptr));
    m_surface = nullptr;
}
