#pragma once
// The offline table's screen controller. It owns no rules: the deal engine, the seats and the match controller
// tell it what to show through IKorvelTableView, and the device player's presses go back through the seat's
// input operations. It runs the bidding display, the challenge prompt with its timer, the trump slot and the peek
// at a hidden trump, the score keeper, the banners, the final result, and the table's windows and rules cards.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/table/TrumpPanelAnimController.h"
#include "cardgame/kit/CardVisual.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "offline/IKorvelTableView.h"
#include "offline/OfflineSession.h"
#include "offline/table/KVBidPanelNew.h"
#include "offline/table/RulesPanel.h"

namespace ZUNDRA_KIT {
class GameManager;
}

namespace Korvel {

class BasicSettingsPanel;
class AvatarLoader;
class AvatarUI;
class KorvelGame;
class KorvelPlayer;
class KorvelDRSS;
class KorvelMarriageIcons;
class KorvelMarriagePanel;
class KorvelNewCommonPanel;
class KorvelTeamScoreView;
class KVFinalScoreBoard;
class SeventhAnnouncement;
class LastHandPanel;
class LuckyRoundInfoPanel;
class SeventhCardPanel;
class ShuffleAnimation;
class KVEmojiPanel;

class KorvelUIManager final : public engine::Behaviour, public IKorvelTableView {
public:
    static constexpr const char* kTag = "KorvelUIManager";

    // Scene references.
    engine::Handle<KorvelGame> game;
    engine::Handle<ZUNDRA_KIT::GameManager> gameManager;
    engine::Handle<KVBidPanelNew> BidPanel;
    engine::Handle<TrumpPanelAnimController> TrumpPanel;
    engine::Handle<engine::GameObject> BidTextHolder, GameScoreKeeper, TurnIndicator, TrumpSlot;
    std::vector<engine::Handle<engine::Text>> bidTextList;    ///< index = seat
    std::vector<engine::Handle<engine::Text>> gameScoreList;  ///< the keeper's four lines
    engine::Handle<engine::Text> GameModeName;
    std::vector<engine::Handle<engine::Image>> GameModeImages;  ///< show the mode's picture
    std::vector<std::string> GameModeSprites;                   ///< index = mode, 0 to 3
    /// The trump token's card view on `TrumpSlot`, made by the card builder at the first token.
    engine::Handle<ZUNDRA_KIT::CardVisual> TrumpCardVisual;
    engine::Handle<engine::Animator> TrumpGlow;  ///< the glow round the trump slot ("Forward" shows it)
    engine::Handle<engine::Button> TrumpButton, eyeButton, SkipButton, LastHandButton;
    engine::Handle<KorvelNewCommonPanel> NewCommonPanel;  ///< the challenge prompt with its timer ring
    engine::Handle<KorvelDRSS> DRSS_panel;                ///< deal-event banner and challenge shield
    engine::Handle<KorvelMarriagePanel> MarriagePanel;
    engine::Handle<KorvelMarriageIcons> MarriageController;
    engine::Handle<SeventhAnnouncement> SeventhAnnounce;
    engine::Handle<KVFinalScoreBoard> FinalScoreBoard;
    engine::Handle<KorvelTeamScoreView> TopDownTeamScoreView, LeftRightTeamScoreView;
    engine::Handle<LastHandPanel> lasthandPanel;
    engine::Handle<Korvel::SeventhCardPanel> SeventhCardPanel;
    engine::Handle<ShuffleAnimation> Shuffle;  ///< moved to the dealer's dealing point for each shuffle
    std::vector<engine::Handle<engine::Transform>> dealPoints;  ///< each seat's dealing point, index = seat
    engine::Handle<RulesPanel> RulesClassic, RulesMini, RulesPlus;
    engine::Handle<LuckyRoundInfoPanel> RulesLuckyRound;

    std::vector<engine::Handle<KorvelPlayer>> players;
    std::function<void()> PostRulesAction;

    // --- seats
    /// Seat avatar roots, index = seat; each holds one AvatarUI and its AvatarLoader (made when the table wakes).
    std::vector<engine::Handle<engine::GameObject>> AvatarPos;
    /// The seat's avatar widget and ring; null when the seat root has none.
    AvatarUI* SeatAvatar(int seat) const;
    AvatarLoader* SeatLoader(int seat) const;
    /// The name a seat shows (the bid panel names the top bidder with it).
    std::string SeatName(int seat) const;
    // --- seats end

    // --- chat
    engine::Handle<KVEmojiPanel> EmojiPanel;  ///< the emote panel; its object is the emote button's
    /// Hands the four seats and the player's seat to the emote manager once they exist.
    void AssignChatSeats();
    // --- chat end

    // --- settings
    engine::Handle<BasicSettingsPanel> SettingsPanel;
    void ShowSettings();
    void ShowAchievement();
    // --- settings end

    // IKorvelTableView.
    void HandleBidSequence(int seat, int minCall, Action done) override;
    void ActivateBidIndicators(bool on) override;
    void SetTopBidderIndicator(int seat, bool on, const std::string& bidText, int seats) override;
    void SetDealerIndicator(int seat, bool on) override;
    void StartShuffle(int dealerSeat, Action done) override;
    void ShowTrumpPanel() override;
    void AnnounceSeventhCard(Action done) override;
    void SetSeventhCardInPanel(int value, ZUNDRA_KIT::CardType suit, Action closed) override;
    ZUNDRA_KIT::CardVisual* SetTrumpCard(const ZUNDRA_KIT::ICard& card) override;
    void SetTrumpSlot(bool shown) override;
    void SetEyeButton(bool on) override;
    void SeeTrump() override;
    void SetTrumpButton(bool on, Action askForTrump) override;
    void SetTrumpGlow(bool on) override;
    void SetNewCommonPanel(const std::string& offer) override;
    void SetChallengerNameOffline(const std::string& name) override;
    void ChallengerPlayerName(const std::string& name, int seat, bool isDouble) override;
    void SetGlowInAvatar(int seat, bool on) override;
    void ShowDRSS_panel(const std::string& title, const std::string& text, const std::string& word, Action closed,
                        bool hasInput) override;
    void ClearOldShields() override;
    void SetTurnIndicator(bool on) override;
    void SetSkipButton(bool on) override;
    void SetEmojiButton(bool on) override;
    void HideEmojiPanel() override;
    void ShowAvatarLoad(int seat) override;
    void HideAvatarLoad(int seat) override;
    void ShowMarriageIcon(int seat) override;
    void HideAllMarriageIcons() override;
    void ShowMarriagePanel(const std::string& text, const std::string& bidText, Action closed) override;
    void SetLastHandButton(bool on) override;
    void SetLastHandPanel(const std::array<ZUNDRA_KIT::CardRef, 4>& cards) override;
    void ShowEmotion(int seat, const std::string& emotion, bool immediate) override;
    void SetGameScoreUI(const std::string& text, int line, bool shake) override;
    void ShowScoreKeeper(bool on) override;
    void SetStateInTopDownTeam(const std::string& text, bool state) override;
    void SetStateInLeftRightTeam(const std::string& text, bool state) override;
    void SetTopDownTeamPointInUI(int score, bool isGain, bool playSound, bool playAnimation) override;
    void SetLeftRightTeamPointInUI(int score, bool isGain, bool playSound, bool playAnimation) override;
    void ShowScoreBoard(int status, int clientPoints, int opponentPoints) override;
    void ShowMiniRules(Action closed) override;
    void ShowPlusRules(Action closed) override;
    /// The lucky round has no rules card of its own: only keeps the continuation.
    void ShowLuckyRules(Action closed) { PostRulesAction = std::move(closed); }
    void ShowLuckyPanel(KVCardType trump, int bid, const std::string& word) override;
    void ResumeWindow(std::function<void(bool resume)> answer) override;
    void SetAvatar(int seat, int avatarIndex, const std::string& name) override;
    bool SeatProfile(int seat, int& avatarIndex, std::string& name) const override;

    // Bidding display.
    void ShowBidInUI(int animIndex, bool showIndexOnly);
    void SetBidButtonState(int call);
    /// "---" before a call, the bid when it reaches the seat's minimum of 16 or more, else "PASS".
    static std::string BidText(int call, int minCallToGive);

    // Operations of the screen with no caller at this table, kept for the scenes that bind them.
    void HideTrumpPanel();
    void RegisterPlayers(const std::vector<engine::Handle<KorvelPlayer>>& seats) { players = seats; }
    std::string GetGameMode() const;
    void SetScoreInScoreBoard(float, float, float, float) {}
    static void FadeInPanel(engine::GameObject* panel, float delay);
    static void FadeOutPanel(engine::GameObject* panel, float delay);
    /// Floats `ExtraMsg` beside the winning side's team marker, then hides it.
    void ShowExtraMessage(const std::string& text, int winningSeat);
    engine::Handle<engine::Text> ExtraMsg;

    // The table's buttons.
    void ShowExitWindow();
    void ShowRetryWindow();
    void GoBackToMainMenu();
    /// The exit window's Yes: leaves the table, then asks for the exit advert.
    void ExitTable();
    void ShowInterstitialAd(const std::string& placement, Action done);
    void PlayAgain();
    void HideMiniRules();
    void HidePlusRules();
    void HideLuckyRule();
    void ShowAppropriateRules();
    void OnTrumpChoice(int number);
    void OnPrompt(bool yes);
    void OnSkip();
    void OnLastHand();
    void HideSCoreBoard();

    /// The mode's title, e.g. "K O R V E L  M I N I".
    static std::string ModeTitle(GameMode mode);
    static void LoadScene(const std::string& scene);
    bool IsPromptOpen() const;

private:
    void Awake() override;
    void Start() override;
    KorvelPlayer* Client() const;
    KorvelPlayer* PlayerAt(int seat) const;
    static void SetText(int seat, const std::vector<engine::Handle<engine::Text>>& list, const std::string& text);
    static void Show(const engine::Handle<engine::GameObject>& object, bool on);
    void ShowRulesCard(const engine::Handle<RulesPanel>& card, Action closed);
    void HideRulesThen(const engine::Handle<RulesPanel>& card);
    engine::Routine RevealBid(int seat, float pause, Action done);
    engine::Routine OpenBidPanelLater(int minCall);
    engine::Routine Peek();
    engine::Routine AfterSeconds(float seconds, Action action);

    engine::RoutineId bidExposeCoroutine_{};
    bool bidRevealRunning_ = false;
    Action onPlayerBid_;
    Action askForTrump_;
    bool peeking_ = false;
};

}  // namespace Korvel
