#pragma once
// The offline deal engine: one deal at a time from the shuffle to the score. It deals two waves of four, runs
// the bidding duel, takes the trump (a suit or the bidder's seventh card), prompts the challenges and the
// single hand, starts play after its checks, reveals the trump with the pair, scores the deal by the mode's rule
// and dismisses deals that cannot be played. The seats answer its questions; the table view shows its state.

#include <functional>
#include <map>
#include <string>

#include "cardgame/kit/CardVisual.h"
#include "cardgame/kit/Game.h"
#include "cardgame/rules/IKorvelTrickHost.h"
#include "cardgame/rules/KVCardType.h"
#include "cardgame/rules/KorvelGameData.h"
#include "cardgame/rules/TeamData.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Transform.h"
#include "offline/IKorvelTableView.h"
#include "offline/OfflineSession.h"

namespace ZUNDRA_KIT {
class CardPool;
}  // namespace ZUNDRA_KIT

namespace Korvel {

class KorvelPlayer;
class KorvelRound;
class KorvelCallSystem;

class KorvelGame final : public ZUNDRA_KIT::Game, public IKorvelTrickHost {
public:
    using Action = std::function<void()>;
    static constexpr int MAX_ROUND_NUM = 8;
    static constexpr int DISTRIBUTION_PER_PLAYER = 4;
    static inline engine::SceneInstance<KorvelGame> instance;
    static inline bool OnNegetiveBtnClick = false;

    // Kit slots.
    void OnGameInitialized() override;
    void StartGame() override;
    void DistributeCards() override;
    void DistributeExistingCards() override;
    bool ProceedToNextRound() override;
    bool CheckGameValidity() override;
    ZUNDRA_KIT::OrderedMap<int, int> CalculateScore(const ZUNDRA_KIT::RoundList& rounds) override;
    void ShowScoreboard(std::function<void()> callback) override;

    // The trick's side (IKorvelTrickHost).
    KVCardType TrumpCardType() const override { return TrumpSuitOrNone(); }
    int RoundCount() const override { return roundCount; }
    BothTeamData& AllTeamData() override { return allTeamData; }
    const Challenges& GameChallenges() const override { return gameChallenges; }
    bool IsTvMatch() const override { return isTvMatch; }
    bool IsLuckyRound() const override { return Mode() == GameMode::LUCKY_ROUND; }
    std::string GameModeName() const override { return Korvel::GameModeName(Mode()); }
    int LeadNo() const override;
    void SetGameStarterIndex(int seat) override { gameStarterIndex = seat; }
    void SetLastHandData(const ZUNDRA_KIT::RoundRef& trick) override {
        if (trick) SetLastHandData(*trick);
    }
    void SetTeamScoresInUI(int winnerIndex) override;
    void JustifyEmotions(int roundWinnerIndex) override;
    void SaveGameData() override;
    void SetStarterForced(int seat) override {
        gameStarterIndex = seat;
        SetStarterForced();
    }
    void SkipCurrentGame() override;
    void ShowDRSS_panel(const std::string& title, const std::string& message, const std::string& action,
                        bool allowInput, std::function<void()> proceed) override {
        GetUIManager().ShowDRSS_panel(title, message, action, std::move(proceed), allowInput);
    }
    void PlayOhNo() override { Sound("OHNO"); }
    void ReportMatchStart() override;
    void CountSingleHandPlay() override;

    // Set-up and dealing.
    void StartGameThroughAchManager();
    void DoShuffle(Action callback);
    void SetUpGameAndStart();
    /// The four-jack rule of the first wave on the four groups of seats 0 to 3.
    static void ExchangeJackIfNeeded(std::vector<ZUNDRA_KIT::CardList>& groups);
    /// The zero-point rule of the first wave.
    static void MovePointGroupToFront(std::vector<ZUNDRA_KIT::CardList>& groups);
    void DistributeMoreCards();
    void DistributeCardInUI(Action callback, bool shouldFlip);
    void SimulatePlayedCards();
    void ClearUI();

    // Bidding hand-off and trump.
    void SetTrumpAndStopBidding(int cardtypeNum);
    void AssignTrumpCard();
    void SetTopBidderIndication();
    void UnsetTopBidderIndicator();
    void PreGameCallBack();

    // Challenges.
    void CheckForDoubleChallenges();
    void SetDoubleChallenge(bool isClient = false);
    void CheckForReDoubleChallenges();
    void OpenRedoublePanel();
    void SetRedoubleChallenge(bool isClient = false);
    void CheckForSetChallenges();
    void SetSetChallenge(bool isClient = false);
    void ShowBidResult();
    void ShowBidResult(bool isHideDouble);
    void OnAllFinished();
    void SetSingleHandPlay(int pindex);
    void CheckAndSetSkipButton();

    // Play.
    void AllPlayerCard_OK_Check(Action action);
    bool OpponentHasTrump(int seat) const;
    void AnyTeamSideoutInTrumpCheck() {
        noTrumpInATeam = TrumpSuitOrNone() != KVCardType::NONE && !OpponentHasTrump(highestBidder);
    }
    void RevealTrump(Action callback);
    void SetEmotions(int winnerIndex);
    void AnnoyOpponents();
    void SetLastHandData(const ZUNDRA_KIT::RoundData& trick);
    void SetLastHandPanel();
    bool IsLastRound() const { return roundCount == MAX_ROUND_NUM - 1; }
    void SetStarterForced();
    ZUNDRA_KIT::CardList GetAllPlayedCards();

    // Scoring and dismissal.
    ZUNDRA_KIT::OrderedMap<int, int> CalculateScorePlus(const ZUNDRA_KIT::RoundList& rounds);
    void DismissCurrentGame();
    /// The dismissal banner "GAME DISMISSED !" with `text`; its close counts the dismissal and throws the deal away.
    void ShowDismissal(const std::string& text, const std::string& counter, const std::string& statsClass,
                       bool alwaysTap = false);

    // Score keeper.
    void SetInfoInUI();
    void SetGamePlayState();

    // Queries.
    /// The dealer seat's hand rectangle and dealing point, where dealt cards come from.
    engine::Handle<engine::Transform> GetDealerCardParent() const;
    engine::Handle<engine::Transform> GetDealerCardPivot() const;
    ZUNDRA_KIT::Player* GetPlayer(int seat) const;
    KorvelPlayer* Seat(int seat) const;
    KorvelPlayer* ClientSeat() const;
    int GetAPlayerCall(int seat) const;
    int GetRoundCount() const { return roundCount; }
    IKorvelTableView& GetUIManager() const;
    KorvelGameData* SavedState() const;
    GameMode Mode() const { return OfflineSession::CurrentGameMode; }
    /// The trump as a suit, or NONE (also while it is still the unresolved seventh card).
    KVCardType TrumpSuitOrNone() const;
    /// The deal's stake word: "none", "double", "redouble", "set" or "single".
    std::string ChallengeWord() const;
    int Multiplier() const;

    engine::InterfaceRef<IKorvelTableView> uiManager;
    engine::Handle<KorvelRound> kvRound;
    bool noTrumpInATeam = false;
    int TOTAL_CARD_NUM = 32;
    int roundCount = 0;
    KVCardType trumpCardType = KVCardType::NONE;
    /// The trump token's card view on the trump slot (the table view's, set at each AssignTrumpCard).
    engine::Handle<ZUNDRA_KIT::CardVisual> Trumpcard;
    bool isGameEnd = false;
    int highestBidder = 0;
    int highestBid = 0;
    int marriageHolderIndex = -1;
    bool hasTrumpShown = false;
    ZUNDRA_KIT::CardList allPlayedCards;
    bool HasClientTeamGained = false;
    bool isTvMatch = false;
    bool hasWaitTime = false;
    BothTeamData allTeamData;
    Challenges gameChallenges;
    ZUNDRA_KIT::RoundData lastRoundData;
    int dealerIndex = 0;
    engine::Handle<KorvelPlayer> ClientPlayer;
    /// Seconds a hand takes to be revealed and laid out while a wave is shown.
    float revealDuration = 0.25f;
    float updatePosMoveDuration = 0.25f;

private:
    void Awake() override;
    void OnDestroy() override;
    void StartBidding();
    void OnBiddingDone();
    void SetUpResumedGame();
    void SingleHandOffer(Action passAction);
    /// The stake banner; its close ends the challenges.
    void AnnounceStake(const std::string& title, const std::string& points, const std::string& word);
    void ResetDealState();
    KorvelCallSystem* CallSystem() const;
    engine::Routine DistributeRoutine(Action callback, bool shouldFlip);
    void After(const std::string& name, float seconds, Action action);
    ZUNDRA_KIT::CardPool* PoolOf(int seat) const;
    void Achievement(int id);
    void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params);
    void Sound(const std::string& clip);
    bool PlayedTrumpBefore(int seat) const;
};

}  // namespace Korvel
