#pragma once

#include "table/clock.h"

#include <QElapsedTimer>
#include <QTimer>

// The steady clock run Speed times as fast: what a follower waits seconds
// for passes in tenths, while the files and servers it follows stay real.
class FastClock : public Clock
{
public:
    static constexpr int Speed = 10;

    FastClock()
    {
        m_elapsed.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto wake = m_wake;
            wake();
        });
    }
    qint64 now() const override { return m_elapsed.elapsed() * Speed; }
    void wakeAfter(int milliseconds, std::function<void()> wake) override
    {
        m_wake = std::move(wake);
        m_timer.start(milliseconds / Speed);
    }
    void cancel() override { m_timer.stop(); }
    bool waiting() const override { return m_timer.isActive(); }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_wake;
};
