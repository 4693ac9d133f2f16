// The seat's side of a dropped connection: the reconnect panel and its countdown, the rebuild of the hand and the
// table from the reconnection snapshot, and the repair of a hand or a table that differs from the server's view on
// each turn message.

#include <algorithm>
#include <memory>
#include <utility>

#include "app/chat/KorvelParticalController.h"
#include "engine/core/Bind.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/model/KVCardConverter.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "telemetry/stats/StatsController.h"

namespace KorvelMP {

namespace {

using Room = KorvelGameRoom;
constexpr const char* kReconnecting = "Reconnecting";
// RestoreBeforeTurn carries the snapshot's challengeType through to OnRestoredCardChosen, which
// leaves the trump controls alone when it equals this value.
constexpr int kSingleHandChallenge = 3;

IKVTableHud* Hud() {
    return IKVTableHud::Get();
}

std::string DevicePid() {
    return Korvel_MG::Get().GetPid();
}

// Takes the panel off the HUD without going through SetReconnectPanel, so neither the countdown
// nor what its end counts is touched.
void HideReconnectPanel() {
    if (IKVTableHud* hud = Hud()) hud->SetDisconnectionPanel(false, kReconnecting);
}

// Compares by type and value, not by identity: cards converted from a server message are new
// objects, so the same card arrives under another reference each time.
bool Matches(const KVCardMP& a, const KVCardMP& b) {
    return a.CardType == b.CardType && a.Value == b.Value;
}

}  // namespace

// --- The reconnect panel and its countdown

void KVPlayerMP::OnDisconnectSetPanel(bool state, const std::string&) {
    // Raised from the socket's thread too: nothing is touched before the main thread runs it.
    engine::MainThreadQueue::Main().Post(engine::Bind(this, &KVPlayerMP::SetReconnectPanel, state));
}

// Runs on the main thread. Any seat may switch the HUD's panel, but only the device seat owns the
// countdown and the outage statistics. A call that finds no countdown starts one, whether it shows
// or hides; if the room's flag is already clear by then, that countdown ends after a single tick.
void KVPlayerMP::SetReconnectPanel(bool show) {
    const bool device = IsDeviceSeat();
    if (device) {
        // A show after the flag has cleared is a new outage: the last one's countdown ends and a fresh one starts.
        if (show && ReconnectCountdownRunning() && reconnectOutageOver_) EndReconnectCountdown();
        // Written only after an old countdown has been ended above, because CountReconnected reads
        // it: set earlier, a new show would make the previous outage look as if its panel had
        // never been hidden, and its reconnect would go uncounted.
        reconnectPanelHidden_ = !show;
        // One countdown per outage: showing or hiding the panel again only changes what its end counts.
        if (!ReconnectCountdownRunning()) {
            // Ticks number the second being waited, so the first one is 1 and an outage that ends
            // within it is counted as 1.
            reconnectTick_ = 1;
            // The call was posted, so the connection may be back before it runs; the outage then
            // counts as over from the start.
            reconnectOutageOver_ = !Room::reconnectionFlag;
            reconnectCountdown_ = StartRoutine(Counting());
        }
    }
    if (IKVTableHud* hud = Hud()) hud->SetDisconnectionPanel(show, kReconnecting);
    if (show && device)
        if (auto* stats = QZ::StatsController::GetInstance()) {
            IKVScoreKeeper* keeper = game ? game->ScoreKeeper() : nullptr;
            // Counted on each show for the device seat, also while a countdown is already running.
            // Without a game the lead falls back to 1 and both scores to empty text.
            stats->Count("gameplay", game ? game->leadNo : 1, "match_disconnect",
                         Room::isPrivateTable ? "private" : "multiplayer", keeper ? keeper->OpponentPoint() : "",
                         keeper ? keeper->ClientPoint() : "", Room::roomInstanceID, false);
        }
    if (auto* particles = Korvel::KorvelParticalController::Get()) particles->StopProfileTimerTaleParticles();
}

// One pass per second. While the outage lasts each pass raises reconnectTick_, and the pass that
// ends with the tick at kReconnectTicks leaves the game; with a limit of 3 the ticks would go 1,
// 2, 3 and the leave would come after the third second.
engine::Routine KVPlayerMP::Counting() {
    for (;;) {
        // A tick a second; the flag is watched on every frame between, so that a drop soon after it cleared is
        // seen as a new outage.
        const double tickAt = engine::Time::time() + 1;
        // The outage mark is only ever set here, not cleared, so a flag that drops and rises again
        // within the same second still ends this countdown. The rest of the second is waited out
        // either way.
        co_await engine::WaitUntil([this, tickAt] {
            if (!Room::reconnectionFlag) reconnectOutageOver_ = true;
            return engine::Time::time() >= tickAt;
        });
        if (!reconnectOutageOver_) {
            if (reconnectTick_ >= kReconnectTicks) {
                // Giving up is not a reconnect: this exit clears the id without calling
                // CountReconnected.
                reconnectCountdown_ = {};
                if (IKVTableHud* hud = Hud()) hud->ForceLeaveGame();
                co_return;
            }
            ++reconnectTick_;
            continue;
        }
        CountReconnected();
        reconnectCountdown_ = {};
        co_return;
    }
}

// Ends the countdown from outside the routine. The count comes first, while reconnectTick_ still
// holds the old outage's length; SetReconnectPanel resets it to 1 straight afterwards.
void KVPlayerMP::EndReconnectCountdown() {
    CountReconnected();
    const engine::RoutineId running = reconnectCountdown_;
    reconnectCountdown_ = {};
    StopRoutine(running);
}

// Shared by both ways an outage can end well: Counting noticing it at a tick, and
// EndReconnectCountdown when a new drop comes before that tick. With the panel still up nothing is
// counted.
void KVPlayerMP::CountReconnected() {
    // The outage is over; a hidden panel counts how long it took.
    if (reconnectPanelHidden_)
        if (auto* stats = QZ::StatsController::GetInstance()) {
            IKVScoreKeeper* keeper = game ? game->ScoreKeeper() : nullptr;
            // The tick is the length in started seconds: a flag that clears 2.4 s into the
            // countdown is found during the third second and counted as 3.
            stats->Count("gameplay", reconnectTick_, "match_reconnect",
                         Room::isPrivateTable ? "private" : "multiplayer", keeper ? keeper->OpponentPoint() : "",
                         keeper ? keeper->ClientPoint() : "", Room::roomInstanceID, false);
        }
}

void KVPlayerMP::SetPlayerIndicatorState(bool state) {
    if (playerTurnIndicator) playerTurnIndicator->SetActive(state);
}

void KVPlayerMP::PlayerAvatarLoaderOnRec(const Snapshot& snapshot, float seconds) {
    // The empty check matters because a seat without a player can have an empty myPid, which would
    // otherwise match a snapshot that names no turn.
    if (snapshot.playerTurnPid.empty() || snapshot.playerTurnPid != myPid) return;
    // On another player's seat this switches the indicator off; the avatar's ring below runs for
    // whichever seat has the turn.
    if (playerTurnIndicator) playerTurnIndicator->SetActive(IsDeviceSeat());
    if (AvatarLoaderMp) AvatarLoaderMp->StartAvatarLoading(seconds, {});
}

// --- The rebuild from the snapshot

void KVPlayerMP::ResetPlayingCardsFromServerOnReconnectionBeforeTurn(const Snapshot& snapshot, const Cards& hand,
                                                                     const Cards& table, const Completion&) {
    // The room's completion would arm the input a second time: the rebuild's own completion arms it.
    auto kept = std::make_shared<const Snapshot>(snapshot);
    // The work runs after this call has returned, so it must not hold the caller's references: the
    // hand and table are copied into the task and the snapshot is kept through a shared pointer,
    // which spares copying it again with the task.
    engine::MainThreadQueue::Main().Post(
        engine::Bind(this, [kept, hand, table](KVPlayerMP* self) { self->RestoreBeforeTurn(*kept, hand, table); }));
}

// Takes the same posted route as the before-turn rebuild and also leaves the room's completion
// unused; RestoreDuringTurn starts the turn itself through _clientPlayerTurnTask.
void KVPlayerMP::ResetPlayingCardsFromServerOnReconnection(const Snapshot& snapshot, const Cards& hand,
                                                           const Cards& table, const Completion&) {
    auto kept = std::make_shared<const Snapshot>(snapshot);
    engine::MainThreadQueue::Main().Post(
        engine::Bind(this, [kept, hand, table](KVPlayerMP* self) { self->RestoreDuringTurn(*kept, hand, table); }));
}

void KVPlayerMP::ClientGetPlayerInputBeforeSTurnInfo(const Snapshot&) {
    // Reached only through the room's completion of the before-turn rebuild, which the seat does not run.
}

// Rebuilds the device's hand from the snapshot and runs `then` when the redeal is done. The hand
// is taken by value because a card the device has already played in this trick is added to it
// first.
void KVPlayerMP::Redeal(const Snapshot& snapshot, Cards hand, const Cards& table, std::function<void()> then) {
    const std::string device = DevicePid();
    const auto at = std::find(snapshot.playedCardPIDs.begin(), snapshot.playedCardPIDs.end(), device);
    const auto position = static_cast<std::size_t>(at - snapshot.playedCardPIDs.begin());
    // playedCardPIDs and the table run in parallel: with the device second in the list, position
    // is 1 and table[1] is its card. A device that has not played, or a table shorter than the
    // list, adds nothing.
    if (at != snapshot.playedCardPIDs.end() && position < table.size()) hand.push_back(table[position]);
    if (!game) {
        // The completion runs even without a game, because both callers clear the reconnection
        // flag in it and the countdown watches that flag.
        if (then) then();
        return;
    }
    game->RedealOnReconnection(hand, snapshot.cardCountInHand, snapshot.playedCardPIDs, snapshot.winnerBidPid,
                               snapshot.isSeventhCardTrump, snapshot.isTrumpRevealed, snapshot.seventhCard,
                               std::move(then));
}

// Seats other than the device's only lose their turn indicator here; the device seat redeals and
// then waits for a card if the turn is its own.
void KVPlayerMP::RestoreBeforeTurn(const Snapshot& snapshot, Cards hand, const Cards& table) {
    HideTurnIndicator();
    if (!IsDeviceSeat()) return;
    if (game) game->HideShuffler();
    // These values are copied out because the redeal's completion can run after the task that owns
    // the snapshot has finished.
    const bool revealed = snapshot.isTrumpRevealed;
    const int challenge = snapshot.challengeType;
    const std::string bidWinner = snapshot.winnerBidPid;
    const std::string turnPid = snapshot.playerTurnPid;
    Redeal(
        snapshot, std::move(hand), table,
        engine::Bind(this, [revealed, challenge, bidWinner, turnPid](KVPlayerMP* self) {
            // Cleared only once the hand is back. Until then the flag keeps the completions in
            // HandlePlayerCardMisMatch from acting on a half-restored table.
            Room::reconnectionFlag = false;
            // A snapshot that names no turn is treated as the device's own; only another player's
            // pid leaves the input unarmed.
            if (!turnPid.empty() && turnPid != DevicePid()) return;
            if (!self->cardPool) return;
            auto chosen = engine::Bind(self, &KVPlayerMP::OnRestoredCardChosen, revealed, challenge, bidWinner);
            if (auto status = self->cardPool->GetPlayedCardsFromPlayerInput(std::move(chosen), true); !status)
                engine::Debug::LogWarning("Seat " + std::to_string(self->indexInPlayerPool) + ": " + status.Message());
        }));
}

// Finishes the input armed by RestoreBeforeTurn: trump controls, hand timer, card states, points,
// and the send to the server last.
void KVPlayerMP::OnRestoredCardChosen(bool isTrumpRevealed, int challengeType, const std::string& bidWinPid,
                                      const CardList& cards) {
    // An empty choice returns before the timer is stopped, so the turn goes on and nothing is
    // sent.
    if (cards.empty() || !cards.front()) return;
    const CardRef& chosen = cards.front();
    // Applies only when this device won the bid, the trump was still hidden in the snapshot and
    // the challenge is not the single hand.
    if (game && !isTrumpRevealed && challengeType != kSingleHandChallenge && !bidWinPid.empty() &&
        bidWinPid == DevicePid()) {
        game->DisableRevealTrump();
        if (game->eyeTrumpObj) game->eyeTrumpObj->SetActive(true);
    }
    StopHandTimer();
    const bool seventhHidden = game && !game->hasTrumpShown && hasSeventhCard;
    // Enables the revealed cards again, except the seventh while the trump has not been shown:
    // with seventhCardIndex at 6, only the view at 6 is disabled. Once it has been shown, none is.
    if (cardPool)
        for (std::size_t k = 0; k < cardPool->RevealedCards.size(); ++k)
            if (KVCardVisualMP* view = cardPool->RevealedCards[k].get())
                view->SetDisabled(seventhHidden && static_cast<int>(k) == seventhCardIndex);
    if (!game) return;
    game->SetTotalCardPoints(game->TotalCardPoints() + chosen->CardPoint);
    game->SendCardPlayed(KVCardConverter::KVcardToICard(*chosen));
}

void KVPlayerMP::RestoreDuringTurn(const Snapshot& snapshot, Cards hand, const Cards& table) {
    if (!IsDeviceSeat()) return;
    // Both the redeal's completion and the delayed card state below read the snapshot after this
    // call, so they share one copy.
    auto kept = std::make_shared<const Snapshot>(snapshot);
    Redeal(snapshot, std::move(hand), table, engine::Bind(this, [kept](KVPlayerMP* self) {
               const Snapshot& s = *kept;
               Room::reconnectionFlag = false;
               if (s.isTrumpRevealed && self->game && self->game->eyeTrumpObj)
                   self->game->eyeTrumpObj->SetActive(false);
               if (s.playerTurnPid.empty() || s.playerTurnPid == DevicePid()) {
                   // The turn is started before the table is filled in, and the card states follow
                   // after a delay, when the cards that decide them have been laid.
                   if (self->_clientPlayerTurnTask) self->_clientPlayerTurnTask();
                   self->SyncCardOnTable(s.cardsOnTable, s.playedCardPIDs);
                   self->StartRoutine(self->DelayedAction(
                       engine::Bind(self,
                                    [kept](KVPlayerMP* me) {
                                        me->SetCardState(KVCardConverter::IcardListToKVCardList(kept->cardsOnTable),
                                                         kept->isTrumpRevealed, kept->isSeventhCardTrump,
                                                         kept->seventhCard);
                                    }),
                       kRestoredCardStateSeconds));
               }
               // Runs whoever has the turn, after this seat's own turn, if any, has been set
               // going.
               self->StopOtherRings();
           }));
}

// --- The repair on each turn message

bool KVPlayerMP::HasEqualCardsInHand(std::size_t serverCount) const {
    // Compares three sizes with the server's: the card list, the card objects and the revealed
    // views. Only counts are checked, so a hand of the right size with other cards in it passes as
    // equal.
    return cardPool && distributedCards.size() == serverCount &&
           cardPool->distributedCardObjects.size() == serverCount && cardPool->RevealedCards.size() == serverCount;
}

// The device seat is checked against the server's hand, other seats only against a card count.
// `action` belongs to the device seat's path: the others rebuild, or not, without running it.
void KVPlayerMP::HandlePlayerCardMisMatch(const std::string& turnPid, const Cards& hand, const Cards& table,
                                          const std::vector<std::int32_t>& cardCounts, const std::string& bidWinPid,
                                          const std::optional<mg::common::ICard>& seventh, bool isSeventhCardTrump,
                                          bool isTrumpRevealed, const Completion& action) {
    // A seat with no card objects yet is not repaired, and its completion does not run.
    if (!cardPool || cardPool->distributedCardObjects.empty()) return;
    // A drop or a restore since this turn message leaves its completion nothing to do: it would lay this turn's
    // table over the server's newer one.
    auto current = [restores = Room::restoreCount] {
        return !Room::reconnectionFlag && Room::restoreCount == restores;
    };
    // A stale completion also leaves the panel as it is, since it may by then belong to a newer
    // drop.
    auto finish = [action, current] {
        if (!current()) return;
        if (action) action();
        HideReconnectPanel();
    };
    if (IsDeviceSeat()) {
        // Even with nothing to rebuild, the completion waits out the settle time.
        if (HasEqualCardsInHand(hand.size())) {
            StartRoutine(DelayedAction(finish, kRepairSettleSeconds));
            return;
        }
        if (hand.size() > static_cast<std::size_t>(kMaxHandCards)) {
            engine::Debug::LogWarning("The server's hand of " + std::to_string(hand.size()) +
                                      " cards is more than a hand holds; the hand stays as it is");
            return;
        }
        std::function<void()> done = finish;
        // The rebuild closes every card; on the device's own turn, while it still runs, the turn opens and arms
        // the rebuilt hand again.
        if (!turnPid.empty() && turnPid == DevicePid())
            done = engine::Bind(
                this, [finish, current, table, seventh, isSeventhCardTrump, isTrumpRevealed](KVPlayerMP* self) {
                    finish();
                    // Checked again because finish may have returned early, or its action may have
                    // changed the room's state. A stopped hand timer means the turn has been
                    // played, and the hand must stay closed.
                    if (!current() || !self->HandTimerRunning()) return;
                    self->OpenHandForTurn(KVCardConverter::IcardListToKVCardList(table), isTrumpRevealed,
                                          isSeventhCardTrump, seventh);
                    if (self->_clientPlayerTurnTask) self->_clientPlayerTurnTask();
                });
        RebuildDeviceHand(hand, bidWinPid, seventh, isSeventhCardTrump, isTrumpRevealed, std::move(done));
        return;
    }
    // A seat whose player left has no global index; a count outside a hand's range is not the server's view.
    const int g = MyGlobalIndex();
    if (g < 0 || static_cast<std::size_t>(g) >= cardCounts.size()) {
        engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + " has no card count in the turn");
        return;
    }
    const std::int32_t count = cardCounts[static_cast<std::size_t>(g)];
    if (count < 0 || count > kMaxHandCards) {
        engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + ": the server's count " +
                                  std::to_string(count) + " is out of range; the hand stays as it is");
        return;
    }
    if (cardPool->distributedCardObjects.size() != static_cast<std::size_t>(count)) RebuildFaceDownHand(count);
}

// Expects a card pool, which the caller has checked. The data lists are replaced first, then the
// views are brought in line with them, and `done` comes after the settle time.
void KVPlayerMP::RebuildDeviceHand(const Cards& hand, const std::string&,
                                   const std::optional<mg::common::ICard>& seventh, bool isSeventhCardTrump,
                                   bool isTrumpRevealed, std::function<void()> done) {
    if (auto status = cardPool->ResetAnimations({}); !status)
        engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + ": " + status.Message());
    // With the trick's list empty, the next table sync treats the server's table cards as not yet
    // laid.
    if (game) game->playedCardsInRound.clear();
    ClearLists();
    const CardList cards = KVCardConverter::IcardListToKVCardList(hand);
    SetCards(cards);
    AddCards(cards, false, false);
    // PlayerCardInUI calls its completion before it returns, so the regrouping below is finished
    // by the time this method ends; only `done` is delayed.
    PlayerCardInUI(true, seventh, isSeventhCardTrump, isTrumpRevealed,
                   engine::Bind(this, [done = std::move(done)](KVPlayerMP* self) {
                       self->SortAndPopulateIndividualCardsLists();
                       self->SyncCardsWithUI(false, {});
                       // The object list is read back from the holder before the loop below, so
                       // that the objects it activates are the ones now in the holder.
                       self->RebuildCardObjectsFromHolder();
                       if (self->cardPool)
                           for (auto& object : self->cardPool->distributedCardObjects)
                               if (object && !object->activeSelf()) object->SetActive(true);
                       self->DisableClientCards();
                       self->StartRoutine(self->DelayedAction(done, kRepairSettleSeconds));
                   }));
}

// The caller has limited `count` to 0 through kMaxHandCards; 0 leaves the seat with an empty hand.
void KVPlayerMP::RebuildFaceDownHand(int count) {
    if (auto status = cardPool->ResetAnimations({}); !status)
        engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + ": " + status.Message());
    if (game) game->playedCardsInRound.clear();
    ClearLists();
    CardList placeholders;
    // Another player's cards are unknown here, so placeholders with value 0 and no type stand in
    // and only their number matters.
    for (int k = 0; k < count; ++k) placeholders.push_back(MakeCard(0, KVCardType::NONE));
    SetCards(placeholders);
    AddCards(placeholders, false, false);
    PlayerCardInUI(false, std::nullopt, false, false, engine::Bind(this, [](KVPlayerMP* self) {
                       if (self->cardPool)
                           for (auto& object : self->cardPool->distributedCardObjects)
                               if (object && !object->activeSelf()) object->SetActive(true);
                   }));
}

// `then` runs even without a card pool, so a rebuild that waits on it still completes.
void KVPlayerMP::PlayerCardInUI(bool isDevice, const std::optional<mg::common::ICard>& seventh, bool isSeventhCardTrump,
                                bool isTrumpRevealed, const std::function<void()>& then) {
    if (cardPool) {
        cardPool->RevealAllCardsFromQueue(false);
        cardPool->UpdateRevealedCardPosition(false, {}, false);
        if (isDevice) {
            // The seventh card stays hidden only while it is the trump and the trump is
            // unrevealed; otherwise this is null and the whole hand is left face up.
            const CardRef hidden =
                seventh && isSeventhCardTrump && !isTrumpRevealed ? KVCardConverter::IcardToKVCard(seventh) : CardRef{};
            for (auto& view : cardPool->RevealedCards) {
                if (!view) continue;
                view->FlipToFront(0);
                if (hidden && view->cardType == hidden->CardType && view->cardValue == hidden->Value)
                    view->FlipToBack(0);
            }
        }
    }
    if (then) then();
}

// The new list follows the holder's child order. Without a holder the old list is kept.
void KVPlayerMP::RebuildCardObjectsFromHolder() {
    if (!cardPool || !cardHolder) return;
    cardPool->distributedCardObjects.clear();
    engine::Transform* holder = cardHolder->transform();
    for (int i = 0; i < holder->childCount(); ++i)
        cardPool->distributedCardObjects.emplace_back(holder->GetChild(i)->gameObject());
}

// --- The table sync

bool KVPlayerMP::HasAlreadyCardPlayedOnTable(const KVCardMP& card) const {
    // Without a game there is no trick to search, so the card counts as not played.
    if (!game) return false;
    return std::any_of(game->playedCardsInRound.begin(), game->playedCardsInRound.end(),
                       [&card](const CardRef& played) { return played && Matches(*played, card); });
}

// Lays the server's table cards that this client lacks, each from the seat of the player who
// played it. Only the seat with global index 0 does the work; on the others the call returns at
// once.
void KVPlayerMP::SyncCardOnTable(const Cards& tableCards, const std::vector<std::string>& playedCardPids) {
    if (MyGlobalIndex() != 0 || !game) return;
    const CardList table = KVCardConverter::IcardListToKVCardList(tableCards);
    // Equal sizes are taken as already in step, without comparing the cards.
    if (table.empty() || game->playedCardsInRound.size() == table.size()) return;
    const int device = game->MyClientGlobalIndex();
    // Entry k of the pids played entry k of the table, so the loop stops at the shorter list.
    for (std::size_t k = 0; k < playedCardPids.size() && k < table.size(); ++k) {
        KVPlayerMP* seat = nullptr;
        for (int i = 0; i < game->SeatCount() && !seat; ++i)
            if (KVPlayerMP* s = SeatAt(i); s && !s->myPid.empty() && s->myPid == playedCardPids[k]) seat = s;
        if (!seat || !seat->cardPool || !table[k] || HasAlreadyCardPlayedOnTable(*table[k])) continue;
        // Turns a global seat into one counted from the device, which gets 0. With the device at 3
        // and the player at 1 the difference is -2, and adding 4 gives local seat 2.
        int local = seat->MyGlobalIndex() - device;
        if (local < 0) local += 4;
        seat->cardPool->MakeAndPlayCard(table[k], game->PlayedCardPosition(local));
        // Kept in the trick so that the next turn's sync does not lay the same card again.
        game->playedCardsInRound.push_back(table[k]);
    }
}

}  // namespace KorvelMP
