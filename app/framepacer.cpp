#include "app/framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

FramePacer::FramePacer(QWidget *window, int frameMilliseconds)
    : QObject(window), m_window(window), m_frameMilliseconds(frameMilliseconds)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FramePacer::frameDue);
    window->installEventFilter(this);
}

int FramePacer::frameMilliseconds() const
{
    if (m_frameMilliseconds > 0)
        return m_frameMilliseconds;
    const QScreen *screen = m_window->screen();
    const qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return std::max(1, int(1000 / rate));
}

int FramePacer::untilNextFrame() const
{
    if (!m_sinceFrame.isValid())
        return 0;
    return int(std::max<qint64>(0, frameMilliseconds() - m_sinceFrame.elapsed()));
}

void FramePacer::requestFrame()
{
    if (!m_timer.isActive())
        m_timer.start(untilNextFrame());
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    if (m_due || untilNextFrame() == 0) {
        m_due = false;
        m_held = false;
        m_timer.stop();
        m_sinceFrame.start();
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
