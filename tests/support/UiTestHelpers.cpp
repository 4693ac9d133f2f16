/*
 * Simulates a player's pointer on UI objects and builds small canvases for tests. Click and Drag
 * turn an object's centre into a window pixel, inject pointer events there and step the harness
 * after each event, so every event gets a frame of its own. An object that is null or inactive in
 * the hierarchy yields false before anything is injected.
 */
#include "tests/support/UiTestHelpers.h"

#include "engine/input/Input.h"
#include "engine/input/ObjectPath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Screen.h"

namespace korvel::test {

using namespace engine;

Vector2 WindowCentre(const GameObject* object) {
    Vector3 corners[4];
    object->transform()->GetWorldCorners(corners);
    // Corners 0 and 2 are taken as diagonal opposites, so their mean is the centre in canvas
    // units. Input is injected in window pixels, hence the conversion.
    return Screen::viewport().CanvasToScreen((corners[0].xy() + corners[2].xy()) * 0.5f);
}

bool Click(TestEngine& harness, GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    const Vector2 at = WindowCentre(object);
    Input::InjectPointer(PointerAction::Down, at);
    harness.Step();
    Input::InjectPointer(PointerAction::Up, at);
    harness.Step();
    return true;
}

bool ClickPath(TestEngine& harness, const std::string& path) {
    return Click(harness, ObjectPath::FindActive(path));
}

bool Drag(TestEngine& harness, GameObject* object, float dx, float dy, int steps) {
    if (!object || !object->activeInHierarchy() || steps < 1) return false;
    const render::Viewport v = Screen::viewport();
    const Vector2 start = WindowCentre(object);
    const Vector2 canvasStart = v.ScreenToCanvas(start);
    Input::InjectPointer(PointerAction::Down, start);
    harness.Step();
    Vector2 at = start;
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start, so rounding does not add up over the frames.
        // With dx 60 and 6 steps the offsets are 10, 20 and so on to 60, and the release lands on
        // the last one.
        at = v.CanvasToScreen(canvasStart + Vector2{dx, dy} * (static_cast<float>(i) / steps));
        Input::InjectPointer(PointerAction::Move, at);
        harness.Step();
    }
    Input::InjectPointer(PointerAction::Up, at);
    harness.Step();
    return true;
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    go->AddComponent<GraphicRaycaster>();
    return go;
}

GameObject* MakeRect(const std::string& name, GameObject* parent, Rect rect) {
    GameObject* go = GameObject::Create(name, parent);
    Transform* t = go->transform();
    t->SetSizeDelta(rect.size());
    t->SetAnchoredPosition(rect.center());
    return go;
}

void UiFixture::SetUp() {
    EngineFixture::SetUp();
    Screen::Reset();
}

}  // namespace korvel::test
