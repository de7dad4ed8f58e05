#include "app/nowindowmanager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace nowindowmanager {

void takeTheKeyboard(QWidget *window)
{
    // The request needs the window on the screen, which it is only once the
    // server has mapped it.
    const auto take = [window] {
        if (!window->isActiveWindow())
            window->activateWindow();
    };
    if (QWindow *handle = window->windowHandle())
        QObject::connect(handle, &QWindow::visibleChanged, window, [take](bool visible) {
            if (visible)
                take();
        }, Qt::SingleShotConnection);
    QTimer::singleShot(100, window, take);
}

namespace {

// A Wayland kiosk (cage) answers a full-screen request made before the
// window is mapped by maximising it, title bar and all, and grants full
// screen only when asked again afterwards: asked once more, when the
// maximised state arrives.
class AskAgainWhenMapped : public QObject
{
public:
    AskAgainWhenMapped(QWidget *window, bool (*stillWanted)(QWidget *window))
        : QObject(window), m_window(window), m_stillWanted(stillWanted)
    {
        window->installEventFilter(this);
        // Given up if no such state comes: nothing else is asked again.
        QTimer::singleShot(5000, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange
            && m_window->windowState() == Qt::WindowMaximized) {
            // Later: the state is still being taken in.
            QTimer::singleShot(0, m_window, [window = m_window, stillWanted = m_stillWanted] {
                if (stillWanted(window) && !(window->windowState() & Qt::WindowFullScreen))
                    window->showFullScreen();
            });
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    bool (*m_stillWanted)(QWidget *window);
};

} // namespace

void coverTheScreen(QWidget *window, bool (*stillWanted)(QWidget *window))
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // A Wayland window cannot place itself; it can only ask.
        new AskAgainWhenMapped(window, stillWanted);
        return;
    }
    QTimer::singleShot(300, window, [window, stillWanted] {
        if (stillWanted(window) && window->screen() && window->geometry() != window->screen()->geometry())
            window->setGeometry(window->screen()->geometry());
    });
}

} // namespace nowindowmanager
