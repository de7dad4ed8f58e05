#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

struct wl_event_queue;
struct wl_surface;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

// Keeps a Wayland compositor from going idle (blanking or locking the
// output) while a window is on the screen, with the idle-inhibit protocol,
// which cage, sway, weston and the desktops' compositors offer. Elsewhere,
// and where the compositor does not offer it, it does nothing.
class WaylandIdleInhibitor : public QObject
{
public:
    explicit WaylandIdleInhibitor(QWindow *window, QObject *parent = nullptr);
    ~WaylandIdleInhibitor() override;

    // Safe to call again.
    void hold(bool holding);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's surface changes when it is shown again: the inhibitor
    // follows the surface the window has now.
    void follow();
    void drop();

    QPointer<QWindow> m_window;
    bool m_holding = false;
    wl_event_queue *m_queue = nullptr;
    zwp_idle_inhibit_manager_v1 *m_manager = nullptr;
    zwp_idle_inhibitor_v1 *m_inhibitor = nullptr;
    wl_surface *m_surface = nullptr;
};
