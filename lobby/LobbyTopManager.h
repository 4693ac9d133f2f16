#pragma once
// The lobby's top bar: the player's name, avatar in its frame and coin count, the first-run name entry and the
// profile popup's opener. The coins show the wallet, or before the login hands the wallet over the coins the
// identity cache kept from the last run.

#include <array>
#include <string>

#include "app/table/AnimAvaterScript.h"
#include "app/ui/CoinPanel.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/profile/PlayerName.h"
#include "lobby/shop/ShopOrbekServer.h"

namespace LobbyTop {

class LobbyTopManager final : public engine::Behaviour {
public:
    static constexpr const char* kLobbyDataLoaded = "isLobbyDataLoaded";
    static constexpr const char* kShowEditNamePopup = "Show_Edit_Name_Popup";
    /// Name bounds, in characters, after trimming the blanks at both ends.
    static constexpr std::size_t kMinName = Profile::PlayerName::kMinName, kMaxName = Profile::PlayerName::kMaxName;
    /// Longer names show as their first characters and "...".
    static constexpr std::size_t kShownName = 6;

    /// The top bar of the loaded lobby.
    static inline engine::SceneInstance<LobbyTopManager> instanse;
    static LobbyTopManager* Get() { return instanse.get(); }

    /// The identity cache's name, shortened to 6 characters and "..." when longer.
    void SetUsername();
    /// The player's avatar and frame from the looks record.
    void SetProfile();
    /// The wallet's coins, or with `fromCache` the identity cache's coin text (0 when none or unreadable).
    void SetCoins(bool fromCache);
    /// The shop's data is in: looks, name, and the first-run name panel.
    void Init();
    /// Opens the name panel once per installation, while the network is reachable.
    void ShowEditNamePopup();
    void SetNewNameEditPanel();
    void EditButtonListener();
    /// Saves a trimmed name of 4 to 10 characters to the backend and the identity cache; refuses others.
    void OnUpdateBtnClick();
    void AvatarAndFrameChangeCallback(int index);
    /// The rename popup over the profile popup, with the network's login; a toast without it.
    void OnPlayerNameEditButtonClick();
    /// The profile popup, refreshing the bar's looks on its profile tab and when it closes.
    void OnOpenProfileClick();

    // Scene data, each optional.
    engine::Handle<engine::GameObject> oldAvatar;
    engine::Handle<engine::Image> oldAvatarImg;
    engine::Handle<engine::GameObject> defaultFrame;
    engine::Handle<engine::Image> newFrame;
    engine::Handle<Korvel::CoinPanel> m_CoinPanel;
    engine::Handle<AnimAvater::AnimAvaterScript> newAvatar;
    std::array<engine::Handle<engine::Image>, 2> newAvatarFrame;
    engine::Handle<engine::Text> m_PlayerName;
    engine::Handle<engine::Text> m_PlayerCoin;
    engine::Handle<engine::GameObject> newNameEditPanelObj;
    engine::Handle<engine::Button> nameEditBtn, crossBtn, updateBtn;
    engine::Handle<engine::InputField> inputTxt;
    /// A coin count of its own, without a coin panel.
    engine::Handle<engine::Text> m_CoinsCount;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Handle<PopupSystem::ShopOrbekServer> _shopOrbekServer;
    engine::Subscription dataLoaded_, nameUpdated_;
};

}  // namespace LobbyTop
