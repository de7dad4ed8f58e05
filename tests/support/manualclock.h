#pragma once

#include "table/clock.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

// Time that moves only when the test moves it. A wake-up that is due runs
// from the event loop, as a timer's would.
class ManualClock : public QObject, public Clock
{
public:
    qint64 now() const override { return m_now; }
    void wakeAfter(int milliseconds, std::function<void()> wake) override
    {
        m_wake = std::move(wake);
        m_deadline = m_now + milliseconds;
        if (milliseconds == 0)
            QMetaObject::invokeMethod(this, [this] { wakeIfDue(); }, Qt::QueuedConnection);
    }
    void cancel() override { m_deadline = -1; }
    bool waiting() const override { return m_deadline >= 0; }

    // Moves the time on and handles what that made due, the paints included.
    void advance(int milliseconds)
    {
        m_now += milliseconds;
        wakeIfDue();
        QCoreApplication::processEvents();
    }

    // Once the clock's owner has heard of something and waits, its rests
    // pass at once, step by step, until it waits no more.
    bool passRests(int step)
    {
        if (!QTest::qWaitFor([this] { return waiting(); }))
            return false;
        for (int i = 0; i < 50 && waiting(); ++i)
            advance(step);
        return !waiting();
    }

private:
    void wakeIfDue()
    {
        if (m_deadline < 0 || m_deadline > m_now)
            return;
        m_deadline = -1;
        auto wake = m_wake;
        wake();
    }

    qint64 m_now = 0;
    qint64 m_deadline = -1;
    std::function<void()> m_wake;
};

