#pragma once
// The lobby's top bar, as far as the coin count goes: it shows the wallet, or before the login hands the wallet
// over the coins the identity cache kept from the last run.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Text.h"

namespace LobbyTop {

class LobbyTopManager final : public engine::Behaviour {
public:
    /// The top bar of the loaded lobby.
    static inline engine::SceneInstance<LobbyTopManager> instanse;
    static LobbyTopManager* Get() { return instanse.get(); }

    /// The wallet's coins, or with `fromCache` the identity cache's coin text (0 when none or unreadable).
    void SetCoins(bool fromCache);

    /// The coin count; set by the scene.
    engine::Handle<engine::Text> m_CoinsCount;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace LobbyTop
