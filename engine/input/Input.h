#pragma once
// The input state of the current frame. The platform layer injects raw events (on the main thread) between
// frames; the input service applies them at the start of the next frame, in order, and hands them to the event
// system.
//
// Injected positions are window pixels as the platform reports them (origin at the top left, y down);
// queries answer in screen pixels with the origin at the bottom left, y up.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

enum class PointerAction { Down, Move, Up, Cancel };

/// One raw event of a frame, as the event system receives it.
struct InputEvent {
    enum class Kind { Pointer, Key, Text };
    Kind kind = Kind::Pointer;
    PointerAction action = PointerAction::Move;
    /// -1 for the mouse, else the finger id.
    int pointerId = -1;
    /// Screen pixels, y up.
    Vector2 position;
    KeyCode key = KeyCode::None;
    std::string text;
};

class Input {
public:
    /// The mouse (touchId -1) or a finger moved, went down or came up at a window pixel (y down).
    static void InjectPointer(PointerAction action, Vector2 windowPixel, int touchId = -1);
    static void InjectKey(KeyCode key);
    /// Typed text (UTF-8) for the focused input field.
    static void InjectText(const std::string& utf8);

    /// Button 0 is the left mouse button, and also the first finger.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// The mouse, or the first finger: screen pixels, y up.
    static Vector3 mousePosition();
    static int touchCount();
    /// The index-th finger of this frame (touches that ended this frame are still listed).
    static Touch GetTouch(int index);
    /// The key was pressed this frame (KeyCode::Escape: the back key).
    static bool GetKeyDown(KeyCode key);
    /// Text typed this frame.
    static const std::string& inputString();

    /// False: only the first finger counts; others are ignored until every finger is up.
    static inline bool multiTouchEnabled = true;

    /// Applies the queued events as this frame's state and returns them in order (the input service calls it).
    static std::vector<InputEvent> BeginFrame();
    /// No state, nothing queued, multi-touch on.
    static void Reset();
};

}  // namespace engine
