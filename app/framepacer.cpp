#include "app/framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

FramePacer::FramePacer(QWidget *window, int frameMilliseconds, std::unique_ptr<Clock> clock)
    : QObject(window), m_window(window), m_frameMilliseconds(frameMilliseconds),
      m_clock(clock ? std::move(clock) : steadyClock())
{
    window->installEventFilter(this);
}

FramePacer::~FramePacer() = default;

int FramePacer::frameMilliseconds() const
{
    if (m_frameMilliseconds > 0)
        return m_frameMilliseconds;
    const QScreen *screen = m_window->screen();
    return frameLengthFor(screen ? screen->refreshRate() : 0);
}

int FramePacer::frameLengthFor(qreal refreshRate)
{
    const qreal rate = refreshRate >= 1 ? refreshRate : 60;
    // Half a refresh: a move that comes just after a frame waits at most that
    // long, and the pointer is never a whole refresh behind. A whole refresh
    // costs a little less and keeps the crosshair most of a frame late.
    return std::max(1, int(500 / rate));
}

int FramePacer::untilNextFrame() const
{
    if (m_lastFrame < 0)
        return 0;
    return int(std::max<qint64>(0, frameMilliseconds() - (m_clock->now() - m_lastFrame)));
}

void FramePacer::requestFrame()
{
    if (!m_clock->waiting())
        m_clock->wakeAfter(untilNextFrame(), [this] { frameDue(); });
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    if (m_due || untilNextFrame() == 0) {
        m_due = false;
        m_held = false;
        m_clock->cancel();
        m_lastFrame = m_clock->now();
        // Qt posts no further request while this one is pending, so what is
        // marked now is painted with it.
        emit frameStarting();
        return false;
    }
    m_held = true;
    requestFrame();
    return true;
}

void FramePacer::frameDue()
{
    m_due = true;
    if (m_held) {
        // Qt posts no request while its own is held, so this one stands in for it.
        m_held = false;
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    } else {
        // Nothing is pending: a change marked now makes Qt post its request.
        emit frameStarting();
    }
}
