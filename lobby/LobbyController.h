#pragma once
// The lobby scene's controller, its way into every table: the four offline mode buttons load the offline table
// in their mode, the online button opens the wallet's stake choice, the private-table buttons create or join a
// private table and load the online table, and the share button shares an invitation. It also opens the daily
// bonus and the lobby's rewarded advert, shows that advert's coin reward, swaps the daily-bonus button for the
// share button when the bonus is off, and places the logo and the mode area by the screen's shape.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "offline/OfflineSession.h"

namespace QZ {
class UserManager;
}

namespace LOBBY {

class ShineEffect;

class LobbyController final : public engine::Behaviour {
public:
    LobbyController();

    /// The controller of the loaded lobby; null when no lobby is loaded.
    static inline engine::SceneInstance<LobbyController> instance;

    /// The placements of the logo and the mode area on a narrow phone.
    static constexpr float kNarrowLogoY = -220;
    static constexpr float kNarrowModesY = 450;

    // The offline modes: the offline table in that mode, once per lobby visit.
    void LoadKorvelClassic() { LoadOffline(Korvel::GameMode::CLASSIC); }
    void LoadKorvelMini() { LoadOffline(Korvel::GameMode::MINI); }
    void LoadKorvelPlus() { LoadOffline(Korvel::GameMode::PLUS); }
    void LoadKorvelLuckyRound() { LoadOffline(Korvel::GameMode::LUCKY_ROUND); }
    /// The online button: the stake choice, once the start-up login is done.
    void OpenBetSelectionScrreen();
    /// The daily-bonus button: its countdown, once the start-up login is done.
    void CheckDailyBonus();
    void WatchRewardedAd();
    /// The join-table button: the typed code, then the online table.
    void JoinMPRoom();
    /// The create-table button: a new private table, then the online table.
    void CreateMPRoom();
    /// The share button: the install invitation.
    void ShareRoomLink();
    void LoadMultiPlayerGame();
    void LoadMultiPlayerGameInPrivateTable();

    /// Writes the amount into the watch-ad coin text when it is above 0.
    void SetWatchAdsReward(std::int64_t coinCount);
    /// The daily-bonus button when on, the share button when off.
    void EnableDailyBonus(bool enable);

    // Scene references.
    engine::Handle<engine::GameObject> Logo;
    engine::Handle<engine::Transform> LogoRect;
    engine::Handle<engine::Transform> AllModesRect;
    engine::Handle<engine::GameObject> LoadingIndicator;
    engine::Handle<engine::Image> ProPic;
    engine::Handle<engine::Text> pofileName;
    /// The coin amount on the watch-ad button.
    engine::Handle<engine::Text> m_WatchCoinText;
    engine::Handle<engine::GameObject> m_DailyBonusButton;
    engine::Handle<engine::GameObject> m_ShareButton;
    engine::Handle<engine::Button> playButtonOffline;
    engine::Handle<engine::Button> playButtonMini;
    engine::Handle<engine::Button> playButtonLucky;
    engine::Handle<engine::Button> playButtonPlus;

    /// The shine on each mode button's own object, taken when the lobby starts.
    engine::Handle<ShineEffect> shineComponentOffline, shineComponentMini, shineComponentLucky, shineComponentPlus;

    /// The install invitation that the share text ends with (the "Korvel"/"InviteLink" setting when empty).
    std::string inviteLink;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct ModeEntry {
        engine::Handle<engine::Button>* button;
        engine::Handle<ShineEffect>* shine;
        engine::Subscription listener;
    };

    void AddButtonListeners();
    void LoadOffline(Korvel::GameMode mode);
    ModeEntry& Entry(Korvel::GameMode mode);
    /// "Connecting !!!", then the private-table load once the toast has slid in.
    void ConnectToPrivateTable(const char* button);

    QZ::UserManager& m_UserManager;
    ModeEntry entries_[4];
};

}  // namespace LOBBY
