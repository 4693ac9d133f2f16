/*
 * Turns a frame's input events into calls on handler components of UI objects. Each pointer event
 * is raycast, then compared with the state kept per pointer id in pointers_ and pressed_ to decide
 * on hover, press, drag and click calls, while key and text events go to the selected object.
 * Handlers may destroy or disable objects, so targets are held as handles and checked again
 * between calls. Events must arrive in order, since a press, its moves and its release build on
 * one another.
 */
#include "engine/input/EventSystem.h"

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputService.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

namespace {

// Lists the active, enabled components of one object that implement T; a null object gives an
// empty list. Handles are returned so that a caller can notice a component that dies before its
// turn.
template <class T>
std::vector<Handle<Behaviour>> handlersOn(GameObject* go) {
    std::vector<Handle<Behaviour>> out;
    if (!go) return out;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled() && dynamic_cast<T*>(b))
            out.emplace_back(b);
    return out;
}

/// The nearest object, from `go` up, with an enabled handler of T.
template <class T>
GameObject* handlerObject(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
        if (!handlersOn<T>(o).empty()) return o;
    return nullptr;
}

/// Calls `fn` on every enabled T of `go`; false when there was none.
template <class T>
bool execute(GameObject* go, const std::function<void(T&)>& fn) {
    // The list is fixed before the first call, so a handler may add or remove components without
    // upsetting the loop. Each entry is checked again because an earlier handler can destroy or
    // disable a later one. The result still counts handlers skipped that way.
    auto handlers = handlersOn<T>(go);
    for (auto& h : handlers)
        if (Behaviour* b = h.get(); b && b->isActiveAndEnabled()) fn(*dynamic_cast<T*>(b));
    return !handlers.empty();
}

/// Bubbles from `go` to the nearest T and runs it there; returns that object.
template <class T>
GameObject* executeHierarchy(GameObject* go, const std::function<void(T&)>& fn) {
    GameObject* target = handlerObject<T>(go);
    if (target) execute<T>(target, fn);
    return target;
}

UISystem* ui() {
    return Engine::Exists() ? Engine::Current().FindService<UISystem>() : nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    return Engine::Exists() ? &Engine::Current().Service<InputService>().eventSystem() : nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() const {
    UISystem* u = ui();
    return u ? u->selected() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (Engine::Exists()) Engine::Current().Service<UISystem>().Select(object);
}

std::vector<UIRaycastHit> EventSystem::RaycastAll(Vector2 screen) const {
    UISystem* u = ui();
    if (!u) return {};
    return u->Raycast(Camera::ScreenToCanvas(screen));
}

GameObject* EventSystem::Raycast(Vector2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Answers from the last processed event of that pointer, not from a new ray. A lifted finger has
// no entry and gives false; find is used because operator[] would create one.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerCurrentRaycast;
}

void EventSystem::Reset() {
    // Pressed pointers are released as cancelled, so up and end-drag handlers run but no click
    // does, and then hover is left. The maps are emptied last because data refers into them.
    for (auto& [id, data] : pointers_) {
        if (pressed_[id]) Release(data, nullptr, true);
        UpdateHover(data, nullptr);
    }
    pointers_.clear();
    pressed_.clear();
}

void EventSystem::Process(const std::vector<InputEvent>& events) {
    bool laidOut = false;
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::Pointer:
                if (!laidOut) {
                    // Rays must see this frame's layout, not the last rendered one.
                    if (UISystem* u = ui()) u->Layout();
                    laidOut = true;
                }
                HandlePointer(e);
                break;
            case InputEvent::Kind::Key:
                HandleKey(e.key);
                break;
            case InputEvent::Kind::Text:
                HandleText(e.text);
                break;
        }
    }
}

void EventSystem::HandlePointer(const InputEvent& e) {
    PointerEventData& data = pointers_[e.pointerId];
    bool& pressed = pressed_[e.pointerId];
    data.pointerId = e.pointerId;
    const Vector2 canvas = Camera::ScreenToCanvas(e.position);
    const bool fresh = e.action == PointerAction::Down;
    // A down starts at zero, since a finger may land far from the last known position. A move from
    // (100, 50) to (104, 47) gives a delta of (4, -3).
    data.delta = fresh ? Vector2{} : e.position - data.position;
    data.canvasDelta = fresh ? Vector2{} : canvas - data.canvasPosition;
    data.position = e.position;
    data.canvasPosition = canvas;
    data.used = false;
    const Handle<GameObject> hit = Raycast(e.position);
    data.pointerCurrentRaycast = hit;

    switch (e.action) {
        case PointerAction::Down:
            if (pressed) Release(data, hit, true);  // a lost release: end the old press first
            UpdateHover(data, hit);
            Press(data, hit);
            pressed = true;
            break;
        case PointerAction::Move:
            UpdateHover(data, hit);
            if (pressed) Move(data);
            break;
        case PointerAction::Up:
        case PointerAction::Cancel:
            if (pressed) Release(data, hit, e.action == PointerAction::Cancel);
            pressed = false;
            // A finger leaves the screen; the mouse stays where it is.
            UpdateHover(data, e.pointerId >= 0 ? nullptr : hit.get());
            // Finger entries are dropped once lifted, so a reused id starts with fresh state. The
            // mouse, id -1, keeps its entry so that hover and the next delta carry on.
            if (e.pointerId >= 0) {
                pointers_.erase(e.pointerId);
                pressed_.erase(e.pointerId);
            }
            break;
    }
}

void EventSystem::Press(PointerEventData& data, const Handle<GameObject>& hit) {
    data.pressPosition = data.position;
    data.canvasPressPosition = data.canvasPosition;
    data.eligibleForClick = true;
    data.dragging = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;

    // Selection changes before the down handlers run, so they already see the new one.
    GameObject* selectable = handlerObject<ISelectHandler>(hit);
    SetSelectedGameObject(selectable);

    GameObject* press =
        executeHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Without a down handler the click handler takes the press.
    if (!press) press = handlerObject<IPointerClickHandler>(hit);
    data.pointerPress = press;
    data.pointerDrag = handlerObject<IDragHandler>(hit);
}

void EventSystem::Move(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    if (!data.dragging) {
        // Measured from the press position, not the last event, so slow moves add up. From (100,
        // 100) a move to (106, 108) is exactly 10 pixels, which is not below the default
        // threshold, and the drag starts.
        if ((data.position - data.pressPosition).magnitude() < pixelDragThreshold) return;
        data.dragging = true;
        data.eligibleForClick = false;
        execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // The begin handlers may have destroyed the dragged object; the handle then gives null and
        // no drag call follows.
        drag = data.pointerDrag.get();
        if (!drag) return;
    }
    execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, const Handle<GameObject>& hit, bool cancelled) {
    if (GameObject* press = data.pointerPress.get())
        execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Looked up after the up handlers, which may have disabled the click handler. The click needs
    // the same object as the press: if a label took the down itself and only its button handles
    // clicks, the two differ and no click is sent.
    GameObject* clickTarget = handlerObject<IPointerClickHandler>(hit);
    if (!cancelled && data.eligibleForClick && clickTarget && clickTarget == data.pointerPress.get()) {
        data.clickCount = 1;
        execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging)
        if (GameObject* drag = data.pointerDrag.get())
            execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
}

void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
    GameObject* old = data.pointerEnter.get();
    if (old == hit) return;
    // The nearest object both under the old and the new one keeps the pointer: no exit or enter there and above.
    GameObject* common = nullptr;
    for (GameObject* a = old; a && !common; a = a->parent())
        for (GameObject* b = hit; b; b = b->parent())
            if (a == b) {
                common = a;
                break;
            }
    // Both lists are complete before any handler runs, since handlers can change the hierarchy.
    // Going from A/B/C to A/D, common is A, exits hold C then B, and enters hold D.
    std::vector<Handle<GameObject>> exits, enters;
    for (GameObject* a = old; a && a != common; a = a->parent()) exits.emplace_back(a);
    for (GameObject* b = hit; b && b != common; b = b->parent()) enters.emplace_back(b);
    data.pointerEnter = hit;
    for (auto& o : exits)
        if (o) execute<IPointerExitHandler>(o.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (auto it = enters.rbegin(); it != enters.rend(); ++it)
        if (*it) execute<IPointerEnterHandler>(it->get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::HandleKey(KeyCode key) {
    // Only the selected object itself is asked, without going up to its parents. Keys other than
    // Backspace and Return cause no call here.
    GameObject* selected = currentSelectedGameObject();
    if (!selected) return;
    if (key == KeyCode::Backspace) execute<ITextInputHandler>(selected, [](ITextInputHandler& h) { h.OnBackspace(); });
    if (key == KeyCode::Return) execute<ITextInputHandler>(selected, [](ITextInputHandler& h) { h.OnSubmit(); });
}

void EventSystem::HandleText(const std::string& text) {
    if (GameObject* selected = currentSelectedGameObject())
        execute<ITextInputHandler>(selected, [&](ITextInputHandler& h) { h.OnTextInput(text); });
}

}  // namespace engine
