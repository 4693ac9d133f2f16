/*
 * Converts points between screen pixels and canvas units through the viewport, which takes y
 * measured from the top, so both directions flip it against the window height.
 */
#include "engine/ui/Camera.h"

#include "engine/core/Find.h"
#include "engine/ui/Screen.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->enabled()) return c;
    return nullptr;
}

Vector2 Camera::ScreenToCanvas(Vector2 screen) {
    const float h = static_cast<float>(Screen::height());
    // With a window 1000 pixels high, a screen y of 200 goes in as 800.
    return Screen::viewport().ScreenToCanvas({screen.x, h - screen.y});
}

Vector2 Camera::CanvasToScreen(Vector2 canvas) {
    const Vector2 window = Screen::viewport().CanvasToScreen(canvas);
    return {window.x, static_cast<float>(Screen::height()) - window.y};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 p = ScreenToCanvas(screen.xy());
    return {p.x, p.y, 0};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 p = CanvasToScreen(world.xy());
    return {p.x, p.y, 0};
}

}  // namespace engine
