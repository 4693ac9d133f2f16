#pragma once
// A running time against an interval, both in seconds.

namespace Korvel {

struct IntervalMonitor {
    explicit IntervalMonitor(float interval = 0) : timeInterval(interval) {}

    float GetInterval() const { return timeInterval; }
    void SetInterval(float newInterval) { timeInterval = newInterval; }

    float timePassed = 0;
    float timeInterval = 0;
};

}  // namespace Korvel
