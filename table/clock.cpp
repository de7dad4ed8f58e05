/*
 * Runs a clock at a whole-number multiple of real time: now() multiplies the time elapsed since
 * construction, and wakeAfter divides the wait by the same factor, keeping both on one scale.
 */
#include "table/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

class SteadyClock : public Clock
{
public:
    explicit SteadyClock(int speed) : m_speed(speed)
    {
        m_elapsed.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        // The wake-up may ask for the next one.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { auto wake = m_wake; wake(); });
    }
    qint64 now() const override { return m_elapsed.elapsed() * m_speed; }
    void wakeAfter(int milliseconds, std::function<void()> wake) override
    {
        m_wake = std::move(wake);
        // Whole division: 25 at speed 10 waits 2 real milliseconds, and a wait below the speed
        // becomes 0, due once the event loop runs. Starting a running timer restarts it, which
        // drops the earlier wake-up.
        m_timer.start(milliseconds / m_speed);
    }
    void cancel() override { m_timer.stop(); }
    bool waiting() const override { return m_timer.isActive(); }

private:
    int m_speed;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_wake;
};

} // namespace

std::unique_ptr<Clock> steadyClock(int speed)
{
    // Zero or a negative speed becomes 1, as wakeAfter divides by it.
    return std::make_unique<SteadyClock>(std::max(1, speed));
}
