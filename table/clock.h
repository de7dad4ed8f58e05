#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

// Where a timed piece of the program takes its time and its one wake-up
// from: the steady clock and a timer, or a clock a test moves by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds, never going back.
    virtual qint64 now() const = 0;
    // Calls wake once, milliseconds from now, from the event loop; a new
    // call replaces one still waiting.
    virtual void wakeAfter(int milliseconds, std::function<void()> wake) = 0;
    virtual void cancel() = 0;
    virtual bool waiting() const = 0;
};

// The steady clock, woken by a precise timer; at a speed above 1, that
// many of its milliseconds pass in each real one (a test's hurried clock).
std::unique_ptr<Clock> steadyClock(int speed = 1);
