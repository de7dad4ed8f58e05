#include "app/nowindowmanager.h"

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

void coverTheScreen(QWidget *window, bool (*stillWanted)(QWidget *window))
{
    QTimer::singleShot(300, window, [window, stillWanted] {
        if (stillWanted(window) && window->screen() && window->geometry() != window->screen()->geometry())
            window->setGeometry(window->screen()->geometry());
    });
}

} // namespace nowindowmanager
