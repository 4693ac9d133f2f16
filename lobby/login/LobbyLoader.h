#pragma once
// The boot scene's start-up loader: with no lobby or table scene loaded it brings up the lobby.

#include "engine/core/Behaviour.h"

namespace LOBBY {

class LobbyLoader final : public engine::Behaviour {
public:
    /// The lobby, unless a scene load is running already: the loader and the authentication manager both ask at
    /// start, and the lobby loads once.
    static void LoadLobby();

protected:
    void Start() override;
};

}  // namespace LOBBY
