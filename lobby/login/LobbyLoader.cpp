/*
 * Requests the main menu at start-up when neither lobby nor table is loaded; without a SceneLoader
 * the request is dropped.
 */
#include "lobby/login/LobbyLoader.h"

#include "app/shell/SceneLoader.h"
#include "lobby/login/AuthenticationManager.h"

namespace LOBBY {

void LobbyLoader::LoadLobby() {
    Korvel::SceneLoader* loader = Korvel::SceneLoader::instance.get();
    if (loader && !loader->IsReplacing()) loader->LoadMainMenu(true);
}

void LobbyLoader::Start() {
    if (!IdentityAndSocial::LobbyOrTableLoaded()) LoadLobby();
}

}  // namespace LOBBY
