#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Keeps the screen on while a display is shown: holds off the screen saver
// and the display's power saving through the X server's screen saver
// extension, and through the session bus's screen saver service or, where
// there is none, the desktop portal.
class ScreenAwake : public QObject
{
    Q_OBJECT
public:
    // Suspends the X server's screen saver, or lets it run again.
    using XSuspend = std::function<void(bool suspend)>;
    // The X server's own suspend, where the program runs on X11.
    static XSuspend xServer();

    ScreenAwake(XSuspend x, QDBusConnection bus, QObject *parent = nullptr);
    ~ScreenAwake() override;

    // Both are safe to call again; release undoes only what hold did.
    void hold();
    void release();
    bool holding() const { return m_holding; }

private:
    XSuspend m_x;
    QDBusConnection m_bus;
    bool m_holding = false;
    std::optional<uint> m_cookie;
    std::optional<QDBusObjectPath> m_request;
};
