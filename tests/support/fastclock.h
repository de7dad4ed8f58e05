#pragma once

#include "table/clock.h"

#include <memory>

// The steady clock run ten times as fast: what a follower waits seconds
// for passes in tenths, while the files and servers it follows stay real.
constexpr int FastClockSpeed = 10;
inline std::unique_ptr<Clock> fastClock()
{
    return steadyClock(FastClockSpeed);
}
