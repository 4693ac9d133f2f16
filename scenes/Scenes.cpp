/*
 * Ties each scene name to the function that builds that scene, in one table held by
 * engine::SceneManager; a scene's pair has to be registered here before the scene can be loaded by
 * name.
 */
#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/LiveLobbyScene.h"
#include "scenes/LobbyScene.h"
#include "scenes/OfflineTableScene.h"
#include "scenes/OnlineTableScene.h"

namespace scenes {

void RegisterAllScenes() {
    engine::SceneManager::RegisterScene(kBootScene, BuildBootScene);
    engine::SceneManager::RegisterScene(kLobbyScene, BuildLobbyScene);
    engine::SceneManager::RegisterScene(kOfflineTableScene, BuildOfflineTableScene);
    engine::SceneManager::RegisterScene(kLiveLobbyScene, BuildLiveLobbyScene);
    engine::SceneManager::RegisterScene(kOnlineTableScene, BuildOnlineTableScene);
}

}  // namespace scenes
