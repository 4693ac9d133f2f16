#include "lobby/LobbyLoader.h"

#include <string>

#include "app/shell/LoadingScreen.h"
#include "app/shell/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace LOBBY {

namespace {

// Both start-up components ask for the lobby; the second finds the first one's load running and leaves it, so
// the lobby loads once.
void LoadLobby() {
    Korvel::SceneLoader* loader = Korvel::SceneLoader::instance.get();
    if (loader && !loader->IsReplacing()) loader->LoadMainMenu(true);
}

}  // namespace

bool LobbyLoader::LobbyOrTableLoaded() {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
        if (name.find(Korvel::SceneLoader::kTableMark) != std::string::npos ||
            name.find(Korvel::SceneLoader::kLobbyMark) != std::string::npos)
            return true;
    }
    return false;
}

void LobbyLoader::Start() {
    if (!LobbyOrTableLoaded()) LoadLobby();
}

}  // namespace LOBBY

namespace IdentityAndSocial {

void AuthenticationManager::Start() {
    if (!LOBBY::LobbyLoader::LobbyOrTableLoaded()) {
        LOBBY::LoadLobby();
        return;
    }
    if (auto* screen = Korvel::LoadingScreen::instance.get()) {
        screen->ResetLoadingText();
        screen->TransitOut(0);
    }
}

}  // namespace IdentityAndSocial
