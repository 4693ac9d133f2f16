/*
 * Holds the input state of one frame and the queue of events waiting for the next. The Inject
 * methods only queue; BeginFrame clears what lasted a single frame, applies the queue to the
 * shared state in order and returns the accepted events, and the queries read that state until the
 * next BeginFrame. The first finger down also drives the mouse fields.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

struct InputState {
    std::vector<InputEvent> queue;
    bool mouseDown = false, mouseUp = false, mouseHeld = false;
    Vector2 mouse;
    std::vector<Touch> touches;
    int primaryFinger = -1;  // the finger standing in for the mouse
    std::vector<KeyCode> keysDown;
    std::string text;
};

InputState& state() {
    static InputState s;
    return s;
}

void ensureService() {
    // Without an engine the event is still queued and waits for a BeginFrame.
    if (Engine::Exists()) Engine::Current().Service<InputService>();
}

// Flips y: with a screen height of 1080, window y 100 becomes 980.
Vector2 toScreen(Vector2 windowPixel) {
    return {windowPixel.x, static_cast<float>(Screen::height()) - windowPixel.y};
}

Touch* findTouch(int id) {
    for (Touch& t : state().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void pressMouse(PointerAction action, Vector2 pos) {
    InputState& s = state();
    s.mouse = pos;
    if (action == PointerAction::Down) {
        s.mouseDown = true;
        s.mouseHeld = true;
    } else if (action == PointerAction::Up || action == PointerAction::Cancel) {
        // An up without a held button reports nothing. A down and up in one frame leave mouseDown
        // and mouseUp both set, so a quick tap is not lost to polling code.
        if (s.mouseHeld) s.mouseUp = true;
        s.mouseHeld = false;
    }
}

/// Applies one finger event; false when it is ignored (a second finger with multi-touch off).
bool applyTouch(const InputEvent& e) {
    InputState& s = state();
    Touch* t = findTouch(e.pointerId);
    if (e.action == PointerAction::Down) {
        const bool othersDown = std::any_of(s.touches.begin(), s.touches.end(), [](const Touch& x) {
            return x.phase != TouchPhase::Ended && x.phase != TouchPhase::Canceled;
        });
        // Fingers that ended earlier in this frame still sit in the list but do not block a new
        // one.
        if (!Input::multiTouchEnabled && othersDown && !t) return false;
        if (!t) {
            s.touches.push_back(Touch{e.pointerId, e.position, {}, TouchPhase::Began, 1});
        } else {
            *t = Touch{e.pointerId, e.position, {}, TouchPhase::Began, 1};
        }
        // Set only when no finger leads. After the leader lifts, fingers still down do not take
        // over; the next down does.
        if (s.primaryFinger < 0) s.primaryFinger = e.pointerId;
    } else {
        // Also drops the moves and the up of a finger whose down was refused, as it never entered
        // the list.
        if (!t) return false;
        // Summed, as several moves can arrive in a frame: (0, 3) then (0, 5) gives (0, 8).
        t->deltaPosition = t->deltaPosition + (e.position - t->position);
        t->position = e.position;
        if (e.action == PointerAction::Move) {
            // A finger that lands and moves in one frame stays Began, so the landing is not
            // hidden.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        } else {
            t->phase = e.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
    }
    if (e.pointerId == s.primaryFinger) {
        pressMouse(e.action, e.position);
        if (e.action == PointerAction::Up || e.action == PointerAction::Cancel) s.primaryFinger = -1;
    }
    return true;
}

}  // namespace

void Input::InjectPointer(PointerAction action, Vector2 windowPixel, int touchId) {
    ensureService();
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.action = action;
    e.pointerId = touchId < 0 ? -1 : touchId;
    e.position = toScreen(windowPixel);
    state().queue.push_back(std::move(e));
}

void Input::InjectKey(KeyCode key) {
    ensureService();
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    state().queue.push_back(std::move(e));
}

void Input::InjectText(const std::string& utf8) {
    if (utf8.empty()) return;
    ensureService();
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = utf8;
    state().queue.push_back(std::move(e));
}

std::vector<InputEvent> Input::BeginFrame() {
    InputState& s = state();
    s.mouseDown = s.mouseUp = false;
    s.keysDown.clear();
    s.text.clear();
    // Ended touches are shown for the frame they ended in and removed here at the start of the
    // next.
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    std::vector<InputEvent> queued;
    // The queue is emptied before anything is applied, so events injected later wait for the next
    // call.
    queued.swap(s.queue);
    std::vector<InputEvent> applied;
    applied.reserve(queued.size());
    for (InputEvent& e : queued) {
        switch (e.kind) {
            case InputEvent::Kind::Pointer:
                if (e.pointerId < 0) {
                    pressMouse(e.action, e.position);
                } else if (!applyTouch(e)) {
                    // Ignored events are left out of the result too, so the event system does not
                    // see the finger.
                    continue;
                }
                break;
            case InputEvent::Kind::Key:
                s.keysDown.push_back(e.key);
                break;
            case InputEvent::Kind::Text:
                s.text += e.text;
                break;
        }
        applied.push_back(std::move(e));
    }
    return applied;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && state().mouseDown;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && state().mouseHeld;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && state().mouseUp;
}
Vector3 Input::mousePosition() {
    return {state().mouse.x, state().mouse.y, 0};
}
int Input::touchCount() {
    return static_cast<int>(state().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = state().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[index];
}

bool Input::GetKeyDown(KeyCode key) {
    const auto& keys = state().keysDown;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

const std::string& Input::inputString() {
    return state().text;
}

void Input::Reset() {
    state() = InputState{};
    multiTouchEnabled = true;
}

}  // namespace engine
