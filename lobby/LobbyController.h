#pragma once
// The lobby scene's controller, as far as the online rooms need it: leaving an online table clears its
// reconnection state, the private-table buttons record the room choice and load the online table, and the
// watch-ad button shows its coin reward.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Text.h"

namespace QZ {
class UserManager;
}

namespace LOBBY {

class LobbyController final : public engine::Behaviour {
public:
    LobbyController();

    /// The controller of the loaded lobby; null when no lobby is loaded.
    static inline engine::SceneInstance<LobbyController> instance;

    /// Writes the amount into the watch-ad coin text when it is above 0.
    void SetWatchAdsReward(std::int64_t coinCount);
    /// The create-table button: a new private table, then the online table.
    void CreateMPRoom();
    /// The join-table button: the typed code, then the online table.
    void JoinMPRoom();
    void LoadMultiPlayerGameInPrivateTable();

    /// The coin amount on the watch-ad button; set by the scene.
    engine::Handle<engine::Text> m_WatchCoinText;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    /// "Connecting !!!", then the private-table load once the toast has slid in.
    void ConnectToPrivateTable(const char* button);

    QZ::UserManager& m_UserManager;
};

}  // namespace LOBBY
