#pragma once
// Timeline arithmetic of a motion shared by the manager, the handle operations and the sequences.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace engine::detail {

inline void SetDuration(TweenNode& n, double duration) {
    n.duration = duration > 0 ? static_cast<float>(duration) : 0;  // also turns NaN into 0
    n.invDuration = n.duration > 0 ? 1 / n.duration : 0;
}

inline double Total(const TweenNode& n) {
    if (!(n.duration > 0)) return 0;
    if (n.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(n.duration) * n.loops;
}

inline std::int64_t LoopsDone(const TweenNode& n, double pos, bool complete) {
    if (!(n.duration > 0)) return complete ? std::max(n.loops, 1) : 0;
    if (complete) return n.loops;
    auto done = static_cast<std::int64_t>(std::floor(pos / n.duration));
    if (n.loops >= 0) done = std::min<std::int64_t>(done, n.loops);
    return std::max<std::int64_t>(done, 0);
}

/// The loop a position falls in and the time within that loop.
inline void LoopState(const TweenNode& n, std::int64_t& loop, double& local) {
    if (!(n.duration > 0)) {
        loop = n.complete ? std::max(n.loops, 1) - 1 : 0;
        local = 0;
        return;
    }
    if (n.complete) {
        loop = n.loops - 1;
        local = n.duration;
        return;
    }
    if (n.loops == 1) {
        loop = 0;
        local = std::min<double>(n.pos, n.duration);
        return;
    }
    // Most steps stay in the loop of the step before: no division then.
    const double d = n.duration;
    double begin = static_cast<double>(n.loopHint) * d;
    if (!(n.pos >= begin && n.pos < begin + d)) {
        n.loopHint = std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(n.pos / d)), 0);
        begin = static_cast<double>(n.loopHint) * d;
    }
    loop = n.loopHint;
    local = n.pos - begin;
    if (n.loops >= 0 && loop >= n.loops) {
        loop = n.loops - 1;
        local = d;
    } else if (loop > 0 && local <= 0) {
        // On a loop boundary, show the end of the loop just finished.
        --loop;
        local = d;
    }
}

}  // namespace engine::detail
