#pragma once
// One seat of the online table. Four per table, in local order (0 the device's player at the bottom, 1 right,
// 2 the partner at the top, 3 left). The seating writes who sits here; every seat subscribes to the same 38 room
// events while enabled, and each handler first decides whether this seat is the one that acts.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/InterfaceRef.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/Text.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "online/cards/IKVTrickSeat.h"
#include "online/model/KVCardMP.h"
#include "online/seats/IKVTableHud.h"

namespace KorvelMP {

class AvatarUIMP;
class KVAvatarLoaderMP;
class KVCardPoolMP;
class KVCardVisualMP;
class KVRoundMP;

class KVPlayerMP final : public engine::Behaviour {
public:
    using Cards = KorvelGameRoom::Cards;
    using Snapshot = KorvelGameRoom::Snapshot;
    using Completion = KorvelGameRoom::Completion;

    static constexpr float kJoinBurstSeconds = 2;
    static constexpr float kEmoteSeconds = 1;
    /// The device's hand closes this long after its turn begins.
    static constexpr float kHandLockSeconds = 12;
    /// "RoundWinnerAck" and the trick's points follow the trick's arrival by this long.
    static constexpr float kRoundWinnerAckSeconds = 1.5f;
    /// After the trick's arrival, the builder's returned cards still showing are hidden.
    static constexpr float kHideReturnedSeconds = 0.2f;
    /// The deal's scores show this long before the table resets.
    static constexpr float kDealResetSeconds = 1;
    static constexpr float kPeekFlipSeconds = 0.25f;
    static constexpr float kPeekHoldSeconds = 1;
    /// The last card goes out this long after the hand timer stops.
    static constexpr float kLastCardSeconds = 0.5f;
    /// Another seat of the trick loop picks its card this long after it is asked.
    static constexpr float kLoopPickSeconds = 0.3f;
    /// The reconnect panel's countdown: the game is left at this tick with the reconnection still pending.
    static constexpr int kReconnectTicks = 120;
    /// The device's hand shows at most this many cards; a larger hand or count from the server is not shown.
    static constexpr int kMaxHandCards = 8;
    /// After a repair, the room's completion runs this long after the hand is rebuilt or found equal.
    static constexpr float kRepairSettleSeconds = 0.5f;
    /// After a restore during the device's turn, the follow-suit rule applies this long after the table sync.
    static constexpr float kRestoredCardStateSeconds = 0.2f;
    /// How many room events a seat follows while enabled.
    static constexpr int kSubscribedEvents = 38;

    /// A trick winner's reaction for the seat avatars, by local seat.
    static inline engine::Event<int> ShowAnimAvatarReact;

    // Scene data.
    engine::InterfaceRef<IKVSeatTable> game;
    engine::Handle<KVRoundMP> round;
    engine::Handle<KVAvatarLoaderMP> AvatarLoaderMp;
    engine::Handle<KVCardPoolMP> cardPool;
    engine::Handle<engine::GameObject> cardHolder;
    engine::Handle<engine::GameObject> playerTurnIndicator;
    engine::Handle<engine::GameObject> emote;
    engine::Handle<AvatarUIMP> avatar;
    /// One emote object per emote number, in number order.
    std::vector<engine::Handle<engine::GameObject>> emoteList;
    int indexInPlayerPool = 0;
    engine::Handle<engine::GameObject> winBlastParticleObj;
    engine::Handle<engine::Text> thinkingTxt;

    // Run time.
    CardList distributedCards;
    std::string username;
    std::string profilePicUrl;
    std::string myPid;
    bool isNorthTeam = false;
    int seventhCardIndex = -1;
    bool hasSeventhCard = false;
    bool isHighestBidder = false;
    bool isSingleHandPlayer = false;
    bool avatarGlow = false;
    CardRef seventhCard = std::make_shared<KVCardMP>();
    CardRef playedCard = std::make_shared<KVCardMP>();
    std::string partnerPid;
    int partnerIndex = -1;
    std::string _cardSeq;
    engine::RoutineId _cardStateCoroutine{};
    int _playedCardIndex = -1;
    std::function<void()> _clientPlayerTurnTask;
    CardList _clubList, _diamondList, _heartList, _spadeList;

    int MyGlobalIndex() const { return myGlobalIndex_; }
    /// Stores `g`, takes the team (north for an even `g`) and the partner across the table.
    void MyGlobalIndex(int g);
    /// The pid of the seat across from local seat `index` (0 with 2, 1 with 3).
    std::string GetPartnerPid(int index) const;
    /// The seat's side as the trick sequencer reads it.
    IKVTrickSeat* TrickSeat() { return &trickSeat_; }

    /// Whether this seat's player is the device's player.
    bool IsDeviceSeat() const;
    /// The seat at local index `index` of the table, or null.
    KVPlayerMP* SeatAt(int index) const;
    /// Runs `action` once, `delay` seconds of game time later; stops with the seat.
    engine::Routine DelayedAction(std::function<void()> action, float delay);

    // Presence, dealer star and emotes.
    void OnJoinParticle();
    void OnPlayerLeave(const std::string& pid);
    void KickPlayerFromRoom(const std::string& pid);
    void SetPlayerAvatarFrameOnServerMsg(const mg::common::SAvatarInfo& msg);
    void SetDealerIconFromServer(const mg::common::SStartMatch& msg);
    void SetDealerIconFromServerOnRec(const std::string& dealerPid);
    void ShowEmote(const mg::common::SEmoteMsg& msg);
    /// Shows emote `emoteNumber` for 1 s; a text that is not a whole number or lies outside the list shows nothing.
    void EmoteShow(const std::string& emoteNumber);

    // The hand.
    void SetCards(const CardList& cards);
    void AddCards(const CardList& cards, bool check, bool anim);
    void ClearLists();
    void SortAndPopulateIndividualCardsLists();
    void SyncCardsWithUI(bool anim, std::function<void()> action);
    void UpdateSecondSetOfCardsVisual();
    void OnCardsSet();
    /// The follow-suit rule for the cards on the table, `seventh` being the hidden seventh card of the message.
    void SetCardState(const CardList& tableCards, bool isTrumpRevealed, bool isSeventhCardTrump,
                      const std::optional<mg::common::ICard>& seventh);
    std::vector<int> GetNonPlayableCardIndexList(const KVCardMP& ledCard) const;
    bool HasPlayableCard(const KVCardMP& ledCard) const;
    std::vector<int> GetTrumpCardIndexList(KVCardType suit) const;
    /// After a reveal the device asked for: only trumps stay playable when the hand holds one.
    void ApplyTrumpOnlyLimit();
    void SetSeventhCardState(bool state);
    void DisableClientCards();
    void DisableClientCards(bool, bool) { DisableClientCards(); }
    void SetCardDisable() { DisableClientCards(); }
    /// The hand's card objects again, from the children of `cardHolder` in their order.
    void RebuildCardObjectsFromHolder();
    /// The hand's view at index `k` (entry k of the revealed cards), or null.
    KVCardVisualMP* ViewAt(std::size_t k) const;

    // Bidding sounds.
    void CallAudio(int bid);
    void PassAudio();

    // Handlers whose steps come with the turn, trick and reconnection work.
    void ClientGetPlayerInputBeforeSTurnInfo(const Snapshot& snapshot);
    void SyncCardOnTable(const Cards& tableCards, const std::vector<std::string>& playedCardPids);
    void HandlePlayerCardMisMatch(const std::string& turnPid, const Cards& hand, const Cards& table,
                                  const std::vector<std::int32_t>& cardCounts, const std::string& bidWinPid,
                                  const std::optional<mg::common::ICard>& seventh, bool isSeventhCardTrump,
                                  bool isTrumpRevealed, const Completion& action);
    void ResetPlayingCardsFromServerOnReconnection(const Snapshot& snapshot, const Cards& hand, const Cards& table,
                                                   const Completion& action);
    void ResetPlayingCardsFromServerOnReconnectionBeforeTurn(const Snapshot& snapshot, const Cards& hand,
                                                             const Cards& table, const Completion& action);
    void SendPlayingCardsToServer(const mg::common::STurnInformation& turn, const Cards& hand, const Cards& table);
    void PlayerAvatarLoader(const mg::common::STurnInformation& turn, float seconds);
    void SetPlayingCardState(const mg::common::STurnInformation& turn, const Cards& table);
    void PlayerTurnIndicatorEnable(const mg::common::STurnInformation& turn);
    void PlayerAvatarLoaderOnRec(const Snapshot& snapshot, float seconds);
    void OnFinalScoreAfterRec(const Snapshot& snapshot);
    void TrumpRevealOnClick(const mg::common::STurnInformation& turn);
    void ShowCard(const mg::common::SSelectedCard& msg);
    void SetHighestBidder(const mg::common::SBidWinnerAck& msg);
    void ShowBid(const mg::common::SBidSelected& msg);
    void PlayerAvatarLoaderInBid(const mg::common::SBidWar& msg, float seconds);
    void UnSetPlayerAvatarLoader(const mg::common::SBidSelected& msg);
    void OnTrumpSelect(const mg::common::STrumpAck& msg);
    void ShowRoundWinner(const mg::common::SWinnerDec& msg);
    void UpdatePointOnRec(const Snapshot& snapshot);
    void PlayTrumpRevealInUI(const mg::common::STrumpRevealed& msg);
    void OnMatchEnd(const mg::common::SGameScores& msg);
    void MatchScoreUDateOnRec(const Snapshot& snapshot);
    void OnFinalScore(const mg::common::SFinalScore& msg);
    void MarriageRevealed(const mg::common::SMarriageInfo& msg);
    void OnPassHideTrumpPanel(const mg::common::STrumpAck& msg);
    void OnGameChallengeUpdateUI(const mg::common::SDeclareChallenge& msg);
    void EnableChallengePanel(const mg::common::SChallengeType& msg);
    void DisableChallengePanel();
    void SetPlayerAvatarLoader(const mg::common::STimerMsg& msg);
    void SetPlayerIndicatorState(bool state);
    void OnDisconnectSetPanel(bool state, const std::string& message);

    // Turns, played cards and the ends of tricks, deals and games.
    /// Binds the eye button: the bid winner peeks at the hidden trump of the turn `turn`.
    void SeeTrump(const mg::common::STurnInformation& turn);
    /// Runs `then` at once, after the trump-break sound and the ripple when `trumpEffect` is set.
    void EffectOnPlayedCardAsATrumpWithServerDetails(bool trumpEffect, const std::function<void()>& then);
    void SendSelectedCardAck();
    void SendRoundWinnerAck();
    /// Runs `then`; first, when `sound` is set, the trump-cut effect if the trump is shown, the trick was led in
    /// another suit and `card` is a trump above every trump the trick holds so far (by points, then by value).
    void EffectOnPlayedCardAsATrump(const CardRef& card, const std::function<void()>& then, bool sound);
    /// Stops the hand timer and sends `card` 0.5 s later.
    engine::Routine SendLastCard(mg::common::ICard card);

    // A self-running trick loop's turn; the table itself never starts one.
    using CardsDone = std::function<void(const CardList& cards)>;
    /// The seat's turn: its cards are chosen, leave its hand for the table and then reach `completion`.
    void PlayCards(CardsDone completion);
    /// The device's seat arms its hand under the follow-suit rule of the trick so far; another seat takes a random
    /// hand card 0.3 s later.
    void GetPlayingCards(CardsDone chosen);
    /// Removes `cards` from the hand data and plays them on the view; `finish` runs when they lie on the table.
    void OnCardsPlayed(const CardList& cards, std::function<void()> finish);
    /// Whether the hand timer of the device's turn runs.
    bool HandTimerRunning() const { return _cardStateCoroutine != engine::RoutineId{}; }

    /// Whether the device's reconnect countdown runs (one per outage, however often the panel shows and hides).
    bool ReconnectCountdownRunning() const { return reconnectCountdown_ != engine::RoutineId{}; }
    /// The tick the reconnect countdown has reached, 0 when none runs.
    int ReconnectTick() const { return ReconnectCountdownRunning() ? reconnectTick_ : 0; }

    /// How many room subscriptions the seat holds now (38 while enabled, 0 while disabled).
    std::size_t SubscriptionCount() const { return unsubscribe_.size(); }

private:
    class TrickSide final : public IKVTrickSeat {
    public:
        explicit TrickSide(KVPlayerMP& seat) : seat_(seat) {}
        int indexInPlayerPool() const override { return seat_.indexInPlayerPool; }
        std::string username() const override { return seat_.username; }
        CardRef playedCard() const override { return seat_.playedCard; }
        KVCardPoolMP* cardPool() const override;

    private:
        KVPlayerMP& seat_;
    };

    void OnEnable() override;
    void OnDisable() override;
    void Subscribe();

    void OnCardsChosen(bool trumpRevealedAtTurn, const CardList& cards);
    void StopHandTimer();
    void PeekAtTrump(bool trumpRevealedAtTurn, const std::string& bidWinnerPid);
    void PeekShown(engine::Handle<KVCardVisualMP> trump);
    void PeekEnds(engine::Handle<KVCardVisualMP> trump);
    /// The partner's local index and pid once more, from the seat across the table.
    void TakePartnerAgain();
    /// Stops the ring of every seat but this one.
    void StopOtherRings() const;
    void HideTurnIndicator();
    /// Plays `card` of the hand from the pool, without animation while reconnecting; on completion the card
    /// leaves the hand and "SendSelectedCard" goes out.
    void PlayFromHand(const CardRef& card, bool reconnecting);
    /// The deal's scores on the two markers, the reset and the queue's resumption; `winnerIsNorth` absent when
    /// no seat holds the deal winner's pid.
    void ShowDealScores(int northPoints, int southPoints, std::optional<bool> winnerIsNorth);
    /// The game scores on the device's team's marker and the opponents', the opponents' first when the device
    /// and the winner are both south.
    void SetScoreMarkers(int northPoints, int southPoints, std::optional<bool> winnerIsNorth, bool animate) const;
    /// The final board and the rows of the game's end.
    void ShowFinalBoard(int northPoints, int southPoints, bool confetti);
    bool DeviceIsNorth() const;
    /// Whether the acting seat (this one) is in the device's team.
    bool InDeviceTeam() const { return isNorthTeam == DeviceIsNorth(); }
    bool AnySeatHolds(const std::string& pid) const;
    // Reconnection and hand repair.
    void SetReconnectPanel(bool show);
    /// The one countdown of an outage.
    engine::Routine Counting();
    /// Stops the running countdown of an outage that is over, counting it as its own end would.
    void EndReconnectCountdown();
    /// A hidden panel counts how long the outage took.
    void CountReconnected();
    void RestoreBeforeTurn(const Snapshot& snapshot, Cards hand, const Cards& table);
    void RestoreDuringTurn(const Snapshot& snapshot, Cards hand, const Cards& table);
    /// The device's table card back into `hand`, then the re-deal; `then` runs once the table is laid out.
    void Redeal(const Snapshot& snapshot, Cards hand, const Cards& table, std::function<void()> then);
    void OnRestoredCardChosen(bool isTrumpRevealed, int challengeType, const std::string& bidWinPid,
                              const CardList& cards);
    void RebuildDeviceHand(const Cards& hand, const std::string& bidWinPid,
                           const std::optional<mg::common::ICard>& seventh, bool isSeventhCardTrump,
                           bool isTrumpRevealed, std::function<void()> done);
    void RebuildFaceDownHand(int count);
    /// Lays the hand out at once; the device's face up, its hidden seventh card face down.
    void PlayerCardInUI(bool isDevice, const std::optional<mg::common::ICard>& seventh, bool isSeventhCardTrump,
                        bool isTrumpRevealed, const std::function<void()>& then);
    bool HasEqualCardsInHand(std::size_t serverCount) const;
    bool HasAlreadyCardPlayedOnTable(const KVCardMP& card) const;
    template <class... Args, class... Params>
    void Follow(RoomEvent<Args...>& event, void (KVPlayerMP::*handler)(Params...));

    int myGlobalIndex_ = -1;
    engine::RoutineId reconnectCountdown_{};
    int reconnectTick_ = 0;
    /// Whether the panel's last change in the running outage was a hide.
    bool reconnectPanelHidden_ = false;
    /// Whether the running countdown's outage is over: the flag was clear on some frame since it started.
    bool reconnectOutageOver_ = false;
    TrickSide trickSeat_{*this};
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace KorvelMP
