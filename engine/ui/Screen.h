#pragma once
// The display the game runs on: size in pixels, safe area, sleep time-out. The platform layer sets the size
// when the window opens or resizes; on a desktop the safe area is the whole window.

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    /// Sleep time-out value meaning "never dim the screen".
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width();
    static int height();
    /// Pixels, origin at the bottom left, y up.
    static Rect safeArea();
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    /// The game is portrait only: orientation requests are remembered and otherwise ignored.
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation value);

    /// Set by the platform layer. A safe area left empty means the whole screen.
    static void SetSize(int width, int height);
    static void SetSafeArea(Rect pixels);
    /// The letterboxed mapping between window pixels and canvas units for the current size.
    static render::Viewport viewport();
    /// Back to 540 x 960, full safe area (a fresh engine).
    static void Reset();
};

}  // namespace engine
