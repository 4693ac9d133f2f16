#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"
#include "scenes/BootScene.h"

namespace scenes {

void RegisterAllScenes() {
    engine::SceneManager::RegisterScene(kBootScene, BuildBootScene);
}

}  // namespace scenes
