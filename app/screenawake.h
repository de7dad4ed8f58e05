#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Keeps the screen on while a display is shown: holds off the screen saver
// and the display's power saving through the platform's own hold (the X
// server's screen saver extension, or a Wayland compositor's idle
// inhibitor), and through the session bus's screen saver service or, where
// there is none, the desktop portal.
class ScreenAwake : public QObject
{
    Q_OBJECT
public:
    // Suspends the platform's idle, or lets it run again.
    using Suspend = std::function<void(bool suspend)>;
    // The platform's own hold for window: the X server's screen saver
    // suspended on X11, an idle inhibitor on its surface on Wayland.
    static Suspend platform(QWidget *window);

    ScreenAwake(Suspend platform, QDBusConnection bus, QObject *parent = nullptr);
    ~ScreenAwake() override;

    // Both are safe to call again; release undoes only what hold did.
    void hold();
    void release();
    bool holding() const { return m_holding; }

private:
    Suspend m_platform;
    QDBusConnection m_bus;
    bool m_holding = false;
    std::optional<uint> m_cookie;
    std::optional<QDBusObjectPath> m_request;
};
