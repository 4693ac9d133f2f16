#pragma once
// Clicks and drags through the real input path: pointer events injected at an object's on-screen centre,
// frames stepped on the fake clock, the event system routing them as it does for a player.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "tests/support/EngineFixture.h"

namespace korvel::test {

/// The window pixel (y down) at the centre of the object's rectangle.
engine::Vector2 WindowCentre(const engine::GameObject* object);

/// Presses and releases at the object's centre, a frame each. False when the object is missing or inactive.
bool Click(TestEngine& harness, engine::GameObject* object);
bool ClickPath(TestEngine& harness, const std::string& path);
/// Presses at the centre, moves by (dx, dy) canvas units (y up) over `steps` frames, releases.
bool Drag(TestEngine& harness, engine::GameObject* object, float dx, float dy, int steps = 6);

/// A root canvas with a raycaster, and a child with a rectangle and an optional component.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, engine::Rect rect);

/// EngineFixture with the helpers above bound to its engine.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override;
    bool Click(engine::GameObject* object) { return test::Click(harness(), object); }
    bool ClickPath(const std::string& path) { return test::ClickPath(harness(), path); }
    bool Drag(engine::GameObject* object, float dx, float dy, int steps = 6) {
        return test::Drag(harness(), object, dx, dy, steps);
    }
};

}  // namespace korvel::test
