#pragma once
// Frame time: scaled and unscaled delta and time, frame count and the global time scale.
// The frame loop advances it once per frame; everything on scaled time stands still at scale 0.

#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime() { return state().delta; }
    static float unscaledDeltaTime() { return state().unscaledDelta; }
    /// Scaled seconds since the engine started.
    static double time() { return state().time; }
    static double unscaledTime() { return state().unscaledTime; }
    static double realtimeSinceStartup() { return state().unscaledTime; }
    static std::int64_t frameCount() { return state().frame; }
    static float timeScale() { return state().scale; }
    static void SetTimeScale(float scale) { state().scale = scale < 0 ? 0 : scale; }

    /// Starts a new frame that lasted `unscaledDt` seconds of real (or fake) time.
    static void BeginFrame(float unscaledDt);
    /// Back to frame 0, time 0, scale 1 (a fresh engine).
    static void Reset();

private:
    struct State {
        float delta = 0, unscaledDelta = 0, scale = 1;
        double time = 0, unscaledTime = 0;
        std::int64_t frame = 0;
    };
    static State& state();
};

}  // namespace engine
