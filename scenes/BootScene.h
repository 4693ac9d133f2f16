#pragma once
// The boot scene: the app frame's managers, the loading overlay, the confirmation window, the one-button popup
// and the toasts, laid out on the 1080 x 1920 portrait canvas. It stays loaded for the whole run.

namespace engine {
class Scene;
}

namespace scenes {

void BuildBootScene(engine::Scene& scene);

}  // namespace scenes
