#pragma once
// One seat of the offline table: the device's player (CLIENT) or a bot (AI). It keeps its hand by suit, answers
// the bidding duel, the trump question, the challenges and its card turns, and runs the seat's checks when play
// starts. A bot answers at once by its own rules; the device player answers through the input operations
// (AnswerBid, AnswerTrump, AnswerPrompt, ChooseCard), which the table's screen calls.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/chat/ChatVisual.h"
#include "app/chat/IPlayerChat.h"
#include "cardgame/kit/CardPool.h"
#include "cardgame/kit/IPlayerCall.h"
#include "cardgame/kit/Player.h"
#include "engine/routine/Routine.h"
#include "offline/bots/KorvelSeatHand.h"

namespace Korvel {

class KorvelGame;
class IKorvelTableView;

class KorvelPlayer final : public ZUNDRA_KIT::Player,
                           public ZUNDRA_KIT::IPlayerCall,
                           public CHAT_SYSTEM::IPlayerChat,
                           public KorvelSeatHand {
public:
    using Action = std::function<void()>;
    using Challenges = SeatChallenges;

    // Kit slots.
    void OnCardsPlayed(const ZUNDRA_KIT::CardList& cards, std::function<void()> finish) override;
    void OnCardsSet() override;
    void GetPlayingCards(const ZUNDRA_KIT::RoundList& previousRounds, const ZUNDRA_KIT::RoundRef& currentRound,
                         CardsCallback chosen) override;
    int Call() const override { return call_; }
    void Call(int value) override { call_ = value; }
    void BidCall(std::function<void()> done) override;

    // Chat slots.
    bool IsClientPlayer() const override { return playerType == ZUNDRA_KIT::PlayerType::CLIENT; }
    /// The view of the hand layout's emote object.
    CHAT_SYSTEM::ChatVisual* GetChatVisual() const override;
    CHAT_SYSTEM::EmotionValues GetEmotions() const override { return MyEmotions; }
    void SetEmotions(const CHAT_SYSTEM::EmotionValues& values) override { MyEmotions = values; }

    // Hand keeping and deal steps.
    void AddCards(const ZUNDRA_KIT::CardList& cards);
    void AddResumedCards(const ZUNDRA_KIT::CardList& cards, KorvelCardRef seventh, ZUNDRA_KIT::CardType notSafe);
    void SortCards(bool sync);
    void InvokeSeventhCardRemoval();
    void RemoveSeventhCard();
    /// Turns the hidden seventh card's view over (0.25 s).
    void FlipSeventhCard();
    void AddSeventhCardBackAgain();
    /// No card may be played: the device player's hand views get the disabled overlay.
    void DisableAllCards();
    void ClearCards(Action finish);
    bool CheckFourJackDismissal();
    /// `start` is the single-hand offer: it takes the action to run when the offer is declined, or none.
    void CheckSeventhCardDismissal(std::function<void(Action)> start);
    void SendLeadEventWithPlayerData(const std::function<void(const std::string&, const std::string&)>& report);
    /// A card of the hand has no view: the hand's views are laid out again from the hand; the match goes on.
    void OnMatchNotFound();
    /// Reorders the hand's views to the hand.
    void SyncCardsWithUI();

    // Questions of the deal engine.
    void SetTrumpCard(std::function<void(int)> onTrump);
    void ChallengeDouble(Action yes, Action no);
    void ChallengeReDouble(Action yes, Action no);
    void ChallengeSet(Action yes, Action no);
    void PlaySingleHand(std::function<void(int)> yes, Action no);
    bool ShouldPlaySingle();

    // The device player's input.
    /// The bid panel's answer: the bid, or 0 for a pass. False when no bid was asked.
    bool AnswerBid(int value);
    /// The trump panel's answer (a KVCardType value). False when no trump was asked.
    bool AnswerTrump(int trump);
    /// A prompt's answer. False when no prompt is open.
    bool AnswerPrompt(bool yes);
    /// The ask-for-trump button. False when it is not armed.
    bool AskForTrump();
    /// Plays a card of the hand. False when it is not this seat's turn or the card may not be played now.
    bool ChooseCard(const ZUNDRA_KIT::CardRef& card);
    bool IsCardEnabled(const ZUNDRA_KIT::CardRef& card) const { return enabledCards_.count(card.get()) > 0; }
    bool IsWaitingForBid() const { return static_cast<bool>(pendingBid_); }
    bool IsWaitingForTrump() const { return waitingForTrump_; }
    bool IsWaitingForPrompt() const { return static_cast<bool>(promptYes_) || static_cast<bool>(promptNo_); }
    bool IsWaitingForCard() const { return static_cast<bool>(chosen_); }
    const std::string& OpenPrompt() const { return openPrompt_; }

    // Queries.
    KorvelCardRef GetSeventhCard() const { return seventhCard; }
    ZUNDRA_KIT::CardType GetNotSafeCardType() const { return notSafeCardType; }
    int GetTotalCards() const { return static_cast<int>(Hand().size()); }
    bool HasTrumpWithPoint() const;
    int GetOpponentGamePoints() const;
    int GetMyTeamGamePoints() const;
    int GetClientGamePoints() const;
    BotTable TableState() const;
    /// The seat's name in the dismissal texts: "You", "Opponent (Right)", "Your TeamMate", "Opponent (Left)".
    std::string ShownName() const;
    /// The seat's shown name on the table (the seats' looks record).
    std::string PlayerName() const;

    ZUNDRA_KIT::CardList& Hand() override { return *distributedCards; }
    const ZUNDRA_KIT::CardList& Hand() const override { return *distributedCards; }
    void ReplaceHand(ZUNDRA_KIT::CardList cards) override {
        distributedCards = ZUNDRA_KIT::NewCardList(std::move(cards));
    }
    int SeatIndex() const override { return indexInPlayerPool; }
    int CurrentCall() const override { return call_; }

    bool HaltPlaying = false;
    float PlayTime = 0;
    std::string firstCardSet, secondCardSet;
    std::function<void(const ZUNDRA_KIT::CardList&)> pendingPlayAction;
    bool isResuming = false;
    CHAT_SYSTEM::EmotionValues MyEmotions;
    engine::Handle<CHAT_SYSTEM::ChatVisual> chatVisual;

private:
    void Start() override;
    void OnDestroy() override;
    ZUNDRA_KIT::CardPool* Pool() const { return dynamic_cast<ZUNDRA_KIT::CardPool*>(cardPool.get()); }
    void AskPoolForCard();
    void RebuildCardViews();
    KorvelGame* game() const;
    IKorvelTableView& view() const;
    void CommonTurnStart();
    void ClientTurn(const ZUNDRA_KIT::RoundRef& current);
    void BotTurn(const ZUNDRA_KIT::RoundList& previous, const ZUNDRA_KIT::RoundRef& current);
    void DismissForHiddenSeventh();
    void StopTurnTimer();
    void OpenPrompt(const std::string& offer, Action yes, Action no);
    /// A bot's challenge: its avatar glows, the banner shows the word and its clip plays.
    void BotAnnounce(const std::string& word);
    void EnableAll();
    /// The device player's hand views: the overlay on every card that may not be played now, none on the others.
    void ShowPlayableCards();
    ZUNDRA_KIT::CardVisual* ViewOf(const ZUNDRA_KIT::CardRef& card) const;
    /// While the trump is hidden, a tap on the hidden seventh card's greyed view turns it up for 2 s.
    void ArmSeventhCardPeek();
    engine::Routine TurnTimer();
    engine::Routine DelayedAction(std::function<void()> action, float delay);

    int call_ = 0;
    std::function<void()> pendingBid_;
    bool waitingForTrump_ = false;
    Action promptYes_, promptNo_;
    std::string openPrompt_;
    CardsCallback chosen_;
    ZUNDRA_KIT::CardRef leadCard_;
    std::set<const ZUNDRA_KIT::ICard*> enabledCards_;
    Action askForTrump_;
    engine::RoutineId turnTimer_{};
    engine::Subscription matchNotFound_;
    bool rebuildingViews_ = false;
    bool turnTimerRunning_ = false;
    /// The seventh card just put back, greyed for its first 2.5 s in the hand.
    const ZUNDRA_KIT::ICard* greyedSeventh_ = nullptr;
};

}  // namespace Korvel
