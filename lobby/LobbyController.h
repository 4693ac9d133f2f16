#pragma once
// The lobby scene's controller, its way into every table: the four offline mode buttons load the offline table
// in their mode, the online button opens the wallet's stake choice, the private-table buttons create or join a
// private table and load the online table, and the share button shares an invitation. It also opens the daily
// bonus and the lobby's rewarded advert, shows that advert's coin reward, swaps the daily-bonus button for the
// share button when the bonus is off, places the logo and the mode area by the screen's shape, and shows a social
// profile's name and picture when handed one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/profile/ProfileData.h"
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
    /// The longest profile picture download taken, and its widest or tallest picture.
    static constexpr std::size_t kMaxPictureBytes = 4 << 20;
    static constexpr std::uint32_t kMaxPictureSide = 1024;

    /// True while the social profile picture downloads.
    bool profilePictureDownloadRunning = false;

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
    /// The social profile's display: nothing on failure; on success the spinner, the name, and the picture once
    /// downloaded (or none).
    void OnLoggedIn(bool loginSuccess, const Profile::ProfileData* data);
    /// Downloads the picture at `url` (https, or http to this machine) on a worker and calls back on the main
    /// thread with its sprite id, or with none when no answer came. An answer that is no picture (an error status,
    /// another format, longer or larger than the caps) toasts "Could not load Picture !" and calls nothing. The
    /// spinner hides at the end. While one download runs, another starts nothing.
    engine::Routine GetSpriteFromUrl(std::string url, std::function<void(std::optional<std::string>)> callback);
    /// Waits `delay` seconds of game time, then runs `action` once.
    engine::Routine DelayedAction(std::function<void()> action, float delay);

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
    /// Shows the downloaded picture (or none) in ProPic, dropping the one shown before.
    void ShowProfilePicture(std::optional<std::string> sprite);

    QZ::UserManager& m_UserManager;
    ModeEntry entries_[4];
    /// The sprite book's id of the picture ProPic shows, which the lobby hands back when done with it.
    std::string shownPicture_;
};

}  // namespace LOBBY
