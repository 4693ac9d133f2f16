#pragma once
// What a pointer event tells its handler: where (screen pixels and canvas units), which pointer, what it pressed.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
    /// -1 is the mouse; touches carry their finger id.
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    /// Screen pixels, origin at the bottom left, y up.
    Vector2 position;
    Vector2 pressPosition;
    /// Movement since the previous event of this pointer, in screen pixels.
    Vector2 delta;
    /// Canvas units, origin at the canvas centre, y up (the world space of the UI).
    Vector2 canvasPosition;
    Vector2 canvasPressPosition;
    Vector2 canvasDelta;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    /// The object hit under the pointer (the raycast result), and the handlers that took press and drag.
    Handle<GameObject> pointerCurrentRaycast;
    Handle<GameObject> pointerEnter;
    Handle<GameObject> pointerPress;
    Handle<GameObject> pointerDrag;
    /// Set by a handler to tell the sender it was consumed.
    bool used = false;
    void Use() { used = true; }
};

}  // namespace engine
