#pragma once
// Routes pointer, key and text events to UI objects. A pointer event goes to the topmost raycast target under it
// (see UISystem::Raycast), then up through its parents to the nearest object with an enabled component that
// implements the handler interface of that event (a click on a button's label reaches the button).
//
// Press: pointer down, selection moves to the nearest selectable object (or clears). Moving a pressed pointer
// pixelDragThreshold pixels starts a drag of the nearest drag handler: begin drag, drag per move, end drag at
// release; a dragged press never clicks. Release: pointer up to the pressed object, then a click when released
// over the object that took the press. Enter and exit follow the pointer over objects and their parents.

#include <map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UISystem.h"

namespace engine {

class GameObject;

class EventSystem {
public:
    /// The running engine's event system (made with its input service); null without an engine.
    static EventSystem* current();

    float pixelDragThreshold = 10;

    /// Handles one frame's events in order.
    void Process(const std::vector<InputEvent>& events);

    GameObject* currentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* object);
    /// Whether the pointer (-1 the mouse) is over a UI object that takes rays.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// Raycast targets under a screen point (pixels, y up), topmost first.
    std::vector<UIRaycastHit> RaycastAll(Vector2 screen) const;
    GameObject* Raycast(Vector2 screen) const;

    /// Drops every pointer's press, drag and hover (as after a cancel).
    void Reset();

private:
    void HandlePointer(const InputEvent& e);
    // Handlers may destroy objects, so the hit object travels as a handle.
    void Press(PointerEventData& data, const Handle<GameObject>& hit);
    void Move(PointerEventData& data);
    void Release(PointerEventData& data, const Handle<GameObject>& hit, bool cancelled);
    void UpdateHover(PointerEventData& data, GameObject* hit);
    void HandleKey(KeyCode key);
    void HandleText(const std::string& text);

    std::map<int, PointerEventData> pointers_;
    std::map<int, bool> pressed_;
};

}  // namespace engine
