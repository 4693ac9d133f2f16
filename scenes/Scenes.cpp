#include "scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace scenes {

void RegisterAllScenes() {
    engine::SceneManager::RegisterScene(kBootScene, [](engine::Scene&) { engine::GameObject::Create("Boot"); });
}

}  // namespace scenes
