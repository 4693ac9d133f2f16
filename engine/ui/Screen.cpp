/*
 * Keeps the display settings in one record shared by the whole process, which the static getters
 * and setters read and write.
 */
#include "engine/ui/Screen.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 540, height = 960;
    Rect safeArea;
    bool customSafeArea = false;
    int sleepTimeout = Screen::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};
ScreenState& state() {
    // Created on first use, so it is ready even for calls made during static initialisation.
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}

Rect Screen::safeArea() {
    const ScreenState& s = state();
    if (s.customSafeArea) return s.safeArea;
    // Worked out from the current size on each call, so it follows a resize.
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

int Screen::sleepTimeout() {
    return state().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
    state().sleepTimeout = value;
}
ScreenOrientation Screen::orientation() {
    return state().orientation;
}
void Screen::SetOrientation(ScreenOrientation value) {
    state().orientation = value;
}

void Screen::SetSize(int width, int height) {
    // At least 1 pixel each way, so viewport() never passes on an empty window.
    state().width = width > 0 ? width : 1;
    state().height = height > 0 ? height : 1;
}

void Screen::SetSafeArea(Rect pixels) {
    // An empty rectangle drops an earlier custom area and returns to the whole screen.
    state().customSafeArea = pixels.width > 0 && pixels.height > 0;
    state().safeArea = pixels;
}

render::Viewport Screen::viewport() {
    render::Viewport v;
    v.windowWidth = state().width;
    v.windowHeight = state().height;
    return v;
}

void Screen::Reset() {
    state() = ScreenState{};
}

}  // namespace engine
