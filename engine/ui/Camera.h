#pragma once
// The view onto the canvas. World space is canvas space (units, origin at the centre, y up); screen points are
// pixels with the origin at the bottom left, y up. The window is letterboxed around the canvas.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera final : public Behaviour {
public:
    /// The first active camera of the loaded scenes, or null.
    static Camera* main();

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    /// The same conversions without a camera object.
    static Vector2 ScreenToCanvas(Vector2 screen);
    static Vector2 CanvasToScreen(Vector2 canvas);
};

}  // namespace engine
