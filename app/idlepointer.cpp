/*
 * Blanks a window's cursor after IdleMs without a move; moves over its widgets, caught
 * application-wide, or calls to moved() restore it and restart the wait.
 */
#include "app/idlepointer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

IdlePointer::IdlePointer(QWidget *window, std::unique_ptr<Clock> clock)
    : QObject(window), m_window(window), m_clock(clock ? std::move(clock) : steadyClock())
{
    // Moves reach whichever control lies under the pointer.
    QCoreApplication::instance()->installEventFilter(this);
    moved();
}

void IdlePointer::setClock(std::unique_ptr<Clock> clock)
{
    // Must not be null: moved() uses it at once, with no fallback as in the constructor.
    m_clock = std::move(clock);
    moved();
}

void IdlePointer::moved()
{
    if (std::exchange(m_hidden, false)) {
        m_window->unsetCursor();
        emit hiddenChanged(false);
    }
    m_clock->wakeAfter(IdleMs, [this] {
        m_hidden = true;
        m_window->setCursor(Qt::BlankCursor);
        emit hiddenChanged(true);
    });
}

bool IdlePointer::eventFilter(QObject *watched, QEvent *event)
{
    // The widget check must precede the cast: the filter sees other objects too.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window)
        moved();
    return false;
}
