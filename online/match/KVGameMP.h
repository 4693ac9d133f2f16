#pragma once
// The online table's match state: the four seats and their avatar views in local order, the deal's cards, the
// trump, the highest bid and bidder, the dealer and starter, the challenge and the tricks, which the seats read
// and write. The server decides all of it; this only holds and lays out what the room reports.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cardgame/rules/KVCardType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/InterfaceRef.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/Records.h"
#include "online/cards/IKVTrickSeat.h"
#include "online/model/KVCardMP.h"
#include "online/seats/IKVTableHud.h"

class KVShuffleAnimMP;

namespace KorvelMP {

class AvatarUIMP;
class KVCardBuilderMP;
class KVCardVisualMP;
class KVPlayerMP;
class KVRoundMP;

class KVGameMP final : public engine::Behaviour, public IKVSeatTable {
public:
    static constexpr int DISTRIBUTION_PER_PLAYER = 4;
    static inline engine::SceneInstance<KVGameMP> instance;

    // Scene references.
    engine::Handle<KVCardBuilderMP> kvCardBuilderMp;
    engine::InterfaceRef<IKVTableHud> kvuiManagerMp;
    engine::Handle<KVCardBuilderMP> myKVCardBuilderMP;
    engine::Handle<KVRoundMP> round;
    engine::Handle<::KVShuffleAnimMP> Shuffler;
    engine::Handle<engine::GameObject> TrumpSuitPos;
    engine::Handle<engine::Button> TrumpBtn;
    engine::Handle<engine::Button> TrumpEyeBtn;
    engine::InterfaceRef<IKVScoreKeeper> kvGameScoreKeeperMp;
    /// The four seats in local order.
    std::vector<engine::Handle<KVPlayerMP>> players;
    /// The four avatar views in local order.
    std::vector<engine::Handle<AvatarUIMP>> avatars;
    engine::Handle<engine::GameObject> allPlayedCardsHolder;

    // State (the deal's fields the seats share are in KVSeatMatchState).
    CardList cards;
    CardRef seventhCard;
    engine::Handle<KVCardVisualMP> Trumpcard;
    std::string roomInstanceID;
    bool isGameEnd = false;
    int dealerIndex = 0;
    int gameStarterIndex = 0;
    std::vector<engine::Handle<engine::GameObject>> playedCardPositions;
    int count = 0;

    // IKVSeatTable
    KVPlayerMP* SeatAt(int index) const override;
    int SeatCount() const override { return static_cast<int>(players.size()); }
    /// Writes the seating's dealer (GameManagerMP::dealerIndex).
    void SetDealerIndex(int localIndex) override;

    /// The avatar view at local seat `index`, or null.
    AvatarUIMP* AvatarAt(int index) const;

    void AssignTrumpCard(KVCardType _trumpType) override;
    void ResetHighestBidderInfoInUI() override;
    /// Hides the emoji panel when there is one.
    void DisableEmojiPanel() override;
    engine::Handle<engine::Transform> GetDealerCardParent() const override;
    engine::Handle<engine::Transform> GetDealerCardPivot() const override;
    const CardList& SecondSetOfCards() const override;
    IKVScoreKeeper* ScoreKeeper() const override { return kvGameScoreKeeperMp.get(); }

    /// First wave of a deal: shuffles at the dealer, deals four cards a seat, acknowledges
    /// "FirstFourCardDistribution", then runs `callback` (the room's queue resumes).
    void Init(CardList deck, int _gameStarterIndex, std::function<void()> callback);
    /// Second wave: hides the emoji panel and deals the four more cards a seat; `callback` runs as the animation
    /// ends and "LastFourCardDistribution" goes out 1 s later.
    void SecondWaveCardDistributionFunc(const CardList& secondWaveCards, std::function<void()> callback);
    /// The deal's end: the seats' cards go back, lists and views are cleared, `callback` runs and
    /// "MatchWinnerAck" goes out 1 s later.
    void ResetOnMatchEnd(std::function<void()> callback) override;
    /// The re-deal after a reconnection: every seat takes `clientCardCount` cards of `deck` (the device's hand,
    /// then the placeholders) and shows them at once, without the deal's animation; the device's hand is sorted
    /// and laid out, then `action` runs. The per-seat counts `dist` and `playedCardPids` are not read.
    void ReInit(CardList deck, int clientCardCount, const std::vector<std::int32_t>& dist,
                const std::vector<std::string>& playedCardPids, const std::string& bidWinPid, bool isSeventhCardTrump,
                bool isTrumpRevealed, const std::optional<mg::common::ICard>& seventh, std::function<void()> action);
    void ResetCard(std::function<void()> callback, bool anim);
    void ReSetListAndUI(std::function<void()> callback);
    /// Turns the trump card face up; with sound it also pops out for 2 s.
    void RevealTrump(bool sound) override;
    static KVCardType TrumpType(const std::string& type);
    void EnableRevealTrump() override;
    void DisableRevealTrump() override;
    void OnClickTrumpBtn(std::function<void()> callback) override;
    KVCardVisualMP* TrumpCardView() const override;
    int TotalCardPoints() const override;
    void SetTotalCardPoints(int points) override;
    int MyClientGlobalIndex() const override;
    void HideReturnedCards() override;
    void SendGameAckMsg(const std::string& ack) override;
    void SendCardPlayed(const mg::common::ICard& card) override;
    void RedealOnReconnection(const std::vector<mg::common::ICard>& hand,
                              const std::vector<std::int32_t>& cardsInHandCount,
                              const std::vector<std::string>& playedCardPids, const std::string& bidWinPid,
                              bool isSeventhCardTrump, bool isTrumpRevealed,
                              const std::optional<mg::common::ICard>& seventh, std::function<void()> action) override;
    void HideShuffler() override;
    engine::Handle<engine::Transform> PlayedCardPosition(int local) const override;
    const CardList& GetLastHandPlayingCards() const { return playedCardsInLastRound; }
    void RemoveExtraPlayedCardObjects();
    engine::Routine DelayedAction(float delay, std::function<void()> action);

    // Reconnection, dismissal and room expiry.
    /// Raised off the main thread when the connection drops while seated: the work runs on the main thread, and
    /// not at all when a snapshot has been restored since the drop.
    void OnDisconnectTakeAwayCards(const std::function<void()>& action);
    void OnReconnectionHideTrumpPanel();
    void OnReconectAssignTrump(const std::string& _trumpType);
    void OnReconnectionRevealTrump(const mg::common::SKorvelReconnectMg& reconnectMg);
    void MarriageInfoUpdateOnReconnection(const mg::common::SKorvelReconnectMg& reconnectMg);
    void ReconnectionSetHighestBidderAndOtherInfoInUIAndOtherUIDetails(const mg::common::SKorvelReconnectMg& msg);
    void OnGameDismiss(const mg::common::SGameDismiss& msg);
    void ShowGameDismissalPanel(const std::string& dismissalMessage, std::function<void()> callback);
    void SendGameDismissalAck();
    void OnSingleHandLost(const mg::common::SSingleHandLost& msg);
    void OnRoomExpiry();
    void TakeAwayPlayedCards(std::function<void()> action);

private:
    void DoShuffle(std::function<void()> done);
    void DistributeCards();
    void DistributeMoreCards();
    engine::Routine DistributeCardInUI(std::function<void()> callback, bool shouldFlip);
    /// Shows each seat's queued cards at once, seat by seat in global order, and turns the device's hand face up
    /// except a seventh card that is still hidden from it.
    engine::Routine DistributeCardInUIForRec(std::string bidWinPid, bool isSeventhCardTrump, bool isTrumpRevealed,
                                             std::optional<mg::common::ICard> seventh, std::function<void()> _callback,
                                             float delay, bool _shouldFlip);
    void SecondWaveCardDistribution(std::function<void()> callback);
    /// The device pool's card objects again from the children of the device seat's card holder, in child order.
    void RebuildDeviceCardObjects();
    void SecondWaveDealt(std::function<void()> callback);
    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;
    void OnDestroy() override;

    void SubscribeRestore();
    /// The taking-away's work on the main thread.
    engine::Routine TakeAwayCardsOnMainThread(std::function<void()> action);
    /// The taking-away's second half, after its wait: the table's card views and lists go.
    void FinishTakeAway();
    /// The first event of a restore: a taking-away still in its wait finishes now, before the server's table is
    /// laid out, rather than wiping it afterwards.
    void OnRestoreBegins(const std::vector<mg::common::PlayerInfo>&);
    /// The dismissal panel's close: reset, 2 s, the queue resumed, 0.5 s, the acknowledgement.
    engine::Routine CloseDismissal(std::string dismissalMessage, std::function<void()> callback);

    engine::Subscription turnInfo_;
    std::vector<std::function<void()>> restoreSubs_;
    engine::RoutineId takeAway_;
    /// The completion of a taking-away whose second half has not run yet.
    std::optional<std::function<void()>> takeAwayAction_;
    bool subscribed_ = false;

    /// The trump as the trick's take-away reads it: the match state's revealed flag and suit.
    class TrumpState final : public IKVTrumpState {
    public:
        explicit TrumpState(const KVGameMP& game) : game_(game) {}
        bool trumpRevealed() const override { return game_.hasTrumpShown; }
        KVCardType trumpCardType() const override { return game_.trumpCardType; }

    private:
        const KVGameMP& game_;
    };
    TrumpState trumpState_{*this};
};

}  // namespace KorvelMP
