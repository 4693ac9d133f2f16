/*
 * Advances one shared frame state, treating a negative frame length as 0 so that time does not run
 * backwards.
 */
#include "engine/time/Time.h"

namespace engine {

Time::State& Time::state() {
    static State s;
    return s;
}

void Time::BeginFrame(float unscaledDt) {
    auto& s = state();
    if (unscaledDt < 0) unscaledDt = 0;
    s.unscaledDelta = unscaledDt;
    s.delta = unscaledDt * s.scale;
    s.unscaledTime += unscaledDt;
    s.time += s.delta;
    ++s.frame;
}

void Time::Reset() {
    state() = State{};
}

}  // namespace engine
