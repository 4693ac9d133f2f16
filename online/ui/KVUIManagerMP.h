#pragma once
// The online table's heads-up display. It owns no rules: the match state, the seats, the bootstrap and the score
// keeper call it to show what the server decided. Its own flows are the versus intro, the trump-choice ring, the
// challenge offer and its catch-up after time in the background, the entry fee at game start, and every way of
// leaving the table.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cardgame/rules/KVCardType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/match/IKVRestoreHud.h"
#include "online/seats/IKVTableHud.h"

namespace engine {
class Animator;
}
namespace Korvel {
class BasicSettingsPanel;
class KorvelDRSS;
class KorvelMarriageIcons;
class KorvelNewCommonPanel;
class KorvelTeamScoreView;
class SeventhAnnouncement;
class TrumpPanelAnimController;
}  // namespace Korvel

namespace KorvelMP {

class KVCardMP;
class KVCardVisualMP;
class KVLastHandPanelMP;

class KVUIManagerMP final : public engine::Behaviour, public IKVTableHud, public IKVRestoreHud {
public:
    using Action = IKVTableHud::Action;
    static inline engine::SceneInstance<KVUIManagerMP> instance;

    static constexpr const char* kExitPlacement = "Online_Game_Exit";

    // Scene references.
    engine::Handle<engine::Button> lastHandDataButton;
    engine::Handle<KVLastHandPanelMP> lastHandPanel;
    engine::Handle<Korvel::SeventhAnnouncement> SeventhAnnounce;
    /// The seventh-card panel's SetCard(value, suit, closed); empty until the scene has that panel.
    std::function<void(int, Korvel::KVCardType, Action)> SeventhCardPanel;
    engine::Handle<engine::GameObject> marriagePanelObject, marriageIcon;
    engine::Handle<Korvel::KorvelMarriageIcons> MarriageController;
    engine::Handle<engine::GameObject> ChallengePanel;
    engine::Handle<Korvel::KorvelNewCommonPanel> NewCommonPanel;
    engine::Handle<Korvel::KorvelDRSS> DRSS_panel;
    engine::Handle<Korvel::KorvelTeamScoreView> TopDownTeamScoreView, LeftRightTeamScoreView;
    engine::Handle<engine::Animator> TrumpGlow;
    engine::Handle<engine::GameObject> trumpSuit;
    engine::Handle<engine::Button> TrumpButton;
    engine::Handle<KVCardVisualMP> TrumpCardVisual;
    engine::Handle<Korvel::TrumpPanelAnimController> TrumpPanel;
    engine::Handle<engine::Image> clientTrumpSelectLoader;
    /// Seat anchors by local seat; each holds an AvatarLoader.
    std::vector<engine::Handle<engine::GameObject>> AvatarPos;
    /// The first child of each carries a text.
    std::vector<engine::Handle<engine::GameObject>> playerBidHolders;
    std::vector<engine::Handle<engine::GameObject>> dealerIndicators;  ///< by local seat
    engine::Handle<engine::GameObject> reconnectionPanelObj;
    engine::Handle<engine::Text> reconnectTxt;
    engine::Handle<engine::Button> settingBtn;
    engine::Handle<Korvel::BasicSettingsPanel> SettingsPanel;
    /// Children 1 and 2 are the parts revealed after the zoom.
    engine::Handle<engine::GameObject> vsObj;
    engine::Handle<engine::GameObject> roundGlow;
    engine::Handle<engine::GameObject> privateTablePanel;
    engine::Handle<engine::GameObject> emoteBtnObj;
    std::vector<engine::Handle<engine::Image>> spades;
    std::string spadesSprite;

    // Versus intro and seats.
    void DoVSAnimIn() override;
    void DoVSScaleUpDown(Action action) override;
    void DoVSAnimOut() override;
    void RoundGlowEnableDisbale();
    void SetGlowInAvatar(int index, bool state) override;
    void SetDealerIndicator(int index) override;
    void SetDealerIconDisable(int index) override;
    void SetPlayerBideHolderState(bool state) override;

    // Trump.
    void StartLoad(float time);
    void StopLoad();
    void ShowTrumpPanel();
    void HideTrumpPanel() override;
    void SetTrumpButton(bool state) override;
    void SetTrumpGlow() override;
    void SetTrumpSuit(bool state) override;
    KVCardVisualMP* SetTrumpCard(const KVCardMP& card) override;
    void AnnounceSeventhCard(Action callback) override;
    void SetSeventhCardInPanel(int value, Korvel::KVCardType cardType, Action callback) override;

    // Challenges and deal events.
    void SetChallengePanel(int score, int indexPool) override;
    void DisableChallengePanel(bool forceDisable) override;
    void UpdateChallengePanelIfRequire(int secondsPassed);
    void ShowDRSS_panel(const std::string& t1, const std::string& t2, const std::string& action, Action callback,
                        bool interact) override;
    void SetLastHandPanelOnReconnection() override;
    void ReturnToMainMenu() override { GoBackToMainMenu(); }
    void SetChallengerPid(const std::string& pid, bool isDouble);
    void SetChallengerPid(const std::string& pid);
    const std::string& CurrentChallenge() const { return m_CurrentChallenge; }

    // Marriage.
    void ShowMarriageIcon(int pIndex) override;
    void UpdateMarriagePanelStatus(const std::string& lineOne, const std::string& lineTwo) override;
    void OnMarriageStatus(const std::string& lineOne, const std::string& lineTwo);
    void OnMarriage(bool isClient, int bid);
    void SetMarriageIconState(bool state) override;

    // Scores and end.
    void SetNorthTeamPointInUI(int score, bool isGain, bool playSound, bool playAnim) override;
    void SetSouthTeamPointInUI(int score, bool isGain, bool playSound, bool playAnim) override;
    void SetFinalScoreBoard(int status, int clientscore, int opponentscore) override;
    void SetLastHandPanel(const std::vector<mg::common::PlayedCard>& playedCards, int cardsCount) override;

    // Panels and buttons.
    void SetDisconnectionPanel(bool state, const std::string& message) override;
    bool IsReconnectPanelActive() const override;
    void SetSettingButtonState(bool state) override;
    void ShowSettings();
    void SetEmoteBtn(bool state) override;
    bool IsEmoteBtnActive() const override;
    void SetLastHandBtnState(bool state) override;
    void ShowLastHandCardSlot(int seat) override;
    void EnablePrivateTableState(bool state) override;
    static void FadeInPanel(engine::GameObject* target, float delay);
    static void FadeOutPanel(engine::GameObject* target, float delay);
    void StartCounting(int time, Action action);

    // Entry fee and leaving.
    void GameStarted();
    void ShowExitWindow();
    void ShowInterstitialAd(const std::string& placement, Action callback);
    void ForceLeaveGame();
    void UnexpectedForceLeave(bool check) override;
    static void GoBackToMainMenu();

private:
    /// The app's trips to the background: the time is kept, and the return passes the whole seconds elapsed
    /// on to the challenge offer.
    void OnApplicationPause(bool paused) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetNewCommonPanel(int indexPool);
    void CloseEmotePanel();
    static void CountRoomLeave();

    engine::Tween myTween;
    std::string m_CurrentChallenge;
    std::int64_t m_TimeAtBackground = 0;
    bool m_WentToBackground = false;
    engine::Subscription unexpectedLeave_, gameStart_;
};

}  // namespace KorvelMP
