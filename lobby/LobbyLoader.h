#pragma once
// The start-up check of the boot scene: with no lobby or table scene loaded it brings up the lobby. The loader
// does only that; the authentication manager also clears the loading screen when a scene is already there.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instance.h"

namespace LOBBY {

class LobbyLoader final : public engine::Behaviour {
public:
    /// Whether a scene whose name holds "game_scene" or "lobby_scene" is loaded.
    static bool LobbyOrTableLoaded();

protected:
    void Start() override;
};

}  // namespace LOBBY

namespace IdentityAndSocial {

class AuthenticationManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<AuthenticationManager> instance;

protected:
    void Awake() override { instance.Claim(this); }
    void Start() override;
    void OnDestroy() override { instance.Release(this); }
};

}  // namespace IdentityAndSocial
