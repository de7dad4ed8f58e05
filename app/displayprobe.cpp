/*
 * Tries the session's displays by really connecting to them, Wayland first and X11 second, and
 * returns the platform name of the first that answers. A display whose variable is unset or empty
 * is skipped without a word, while one that fails adds its reason to a list. Only when none
 * answers is that list joined into the message in why.
 */
#include "app/displayprobe.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

// Why the compositor cannot be used, or nothing when it can.
QString waylandProblem(const QByteArray &name)
{
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    if (QDir(plugins).entryList({ QStringLiteral("libqwayland*.so") }).isEmpty())
        return QStringLiteral("Qt's Wayland plugin is not installed (qt6-wayland)");
    QByteArray path = name;
    // A bare name is looked up in the runtime directory: wayland-0 with XDG_RUNTIME_DIR at
    // /run/user/1000 gives /run/user/1000/wayland-0. A name starting with a slash is the path
    // itself.
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return QStringLiteral("XDG_RUNTIME_DIR is not set");
        path = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, which keeps a byte for the terminating zero; that zero comes
    // from address being cleared above.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return QStringLiteral("its socket's path is too long");
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    // Kept before close(), which may overwrite errno. It means something only when the connection
    // failed.
    const int err = errno;
    ::close(fd);
    return connected ? QString() : QStringLiteral("%1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(err)));
}

bool xServerAnswers()
{
    // With a null name Xlib reads DISPLAY itself, the variable the caller has just found set.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace

DisplayChoice chooseDisplay()
{
    QStringList tried;
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        const QString problem = waylandProblem(wayland);
        if (problem.isEmpty())
            return { QStringLiteral("wayland"), {} };
        tried << QStringLiteral("Wayland at WAYLAND_DISPLAY=%1 (%2)").arg(QString::fromLocal8Bit(wayland), problem);
    }
    const QByteArray x = qgetenv("DISPLAY");
    if (!x.isEmpty()) {
        if (xServerAnswers())
            return { QStringLiteral("xcb"), {} };
        tried << QStringLiteral("X11 at DISPLAY=%1 (no X server answers)").arg(QString::fromLocal8Bit(x));
    }
    if (tried.isEmpty())
        return { {}, QStringLiteral("needs a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set") };
    return { {}, QStringLiteral("no usable display: tried %1").arg(tried.join(QStringLiteral(", then "))) };
}
