#pragma once
// The boot scene: the app frame's managers, the loading overlay, the confirmation window, the one-button popup
// and the toasts, laid out on the 1080 x 1920 portrait canvas. It stays loaded for the whole run.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace scenes {

void BuildBootScene(engine::Scene& scene);

/// The title: "KORVEL" over "CARD GAME" with a drop shadow, on an object "Logo" of `size` at `at`.
engine::GameObject* MakeLogo(engine::GameObject* parent, engine::Vector2 size, engine::Vector2 at, float lineSize,
                             int secondLineSize);

}  // namespace scenes
