#pragma once
// Frame pacing: vertical sync, target frame rate, and drawing only every Nth frame.

#include <cstdint>

namespace engine {

class FramePacing {
public:
    /// 0 = no vertical sync, 1 = one sync per frame.
    static int vSyncCount;
    /// Frames per second the loop aims for when vertical sync is off; -1 = as fast as possible.
    static int targetFrameRate;
    /// Draw only every Nth frame (1 = every frame).
    static int renderFrameInterval;

    static bool ShouldRender(std::int64_t frame) {
        return renderFrameInterval <= 1 || frame % renderFrameInterval == 0;
    }
    /// Seconds one frame should last under the current settings (0 = no pacing).
    static double FrameBudget();
    static void Reset();
};

}  // namespace engine
