// The seat's turns and card choice, its played cards and the trump's reveal, and the ends of tricks, deals and
// games, with what the reconnection snapshot restores of them.

#include <algorithm>
#include <utility>

#include "app/chat/KorvelParticalController.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/VibrationSystem.h"
#include "app/util/GameRandom.h"
#include "app/util/ShakeController.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "engine/ui/Button.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/cards/KVRoundMP.h"
#include "online/model/KVCardConverter.h"
#include "online/model/KVUtilityMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "telemetry/stats/StatsController.h"

namespace KorvelMP {

namespace {

constexpr const char* kReconnecting = "Reconnecting";
// The size of an unplayed hand, used to recognise the first trick of a deal.
constexpr std::size_t kFullHand = 8;

IKVTableHud* Hud() {
    return IKVTableHud::Get();
}

std::string DevicePid() {
    return Korvel_MG::Get().GetPid();
}

// A missing hud counts as no panel, so a card is then played as outside a reconnection.
bool ReconnectPanelShows() {
    IKVTableHud* hud = Hud();
    return hud && hud->IsReconnectPanelActive();
}

std::string ModeText() {
    return KorvelGameRoom::isPrivateTable ? "private" : "multiplayer";
}

void Count(const std::string& counter, int count, const std::string& kingdom, const std::string& phylum,
           const std::string& classs, const std::string& family) {
    if (auto* stats = QZ::StatsController::GetInstance())
        stats->Count(counter, count, kingdom, phylum, classs, family, KorvelGameRoom::roomInstanceID, false);
}

// The clip is named by a member pointer, so a caller can choose one before the clip database
// exists; both singletons are looked up when the sound is due, and nothing plays if either is
// absent.
void Play(Korvel::CustomAudioClip Korvel::CommonCardGameAudioClipDB::*clip) {
    const auto* clips = Korvel::CommonCardGameAudioClipDB::instance.get();
    auto* audio = Korvel::AudioManager::instance.get();
    if (clips && audio) audio->PlayAudioClip(clips->*clip);
}

// Compares content and not pointers, so a card decoded from a message can match the separate
// object held in the hand. CardPoint is left out.
bool SameCard(const KVCardMP& a, const KVCardMP& b) {
    return a.CardType == b.CardType && a.Value == b.Value;
}

bool IsSuit(KVCardType type) {
    return type != KVCardType::NONE && type != KVCardType::SEVENTH;
}

/// Whether `a` ranks above `b`: more points, or as many and a higher value.
bool Above(const KVCardMP& a, const KVCardMP& b) {
    // The order is strict: two cards with the same points and the same value are not above each
    // other, whichever way they are passed.
    const int pa = KVUtilityMP::GetPointForCard(a.Value);
    const int pb = KVUtilityMP::GetPointForCard(b.Value);
    return pa != pb ? pa > pb : a.Value > b.Value;
}

/// The local seat of the single-hand caller: 0..3 as it is, any other even value 2, any other odd value 3.
int SingleHandSeat(int index) {
    // For example 4 and 6 give 2, while 5 and 7 give 3. A negative odd value such as -1 leaves a
    // remainder of -1, which is not 0, so it gives 3 as well.
    if (index >= 0 && index <= 3) return index;
    return index % 2 == 0 ? 2 : 3;
}

// Does nothing when there is no current room or the room is of another type, hence the checked
// cast.
void ResumeRoom() {
    if (auto room = Korvel_MG::GetGameHandler().CurrentGameRoom)
        if (auto* korvelRoom = dynamic_cast<KorvelGameRoom*>(room.get())) korvelRoom->ResumeProcessingMessage();
}

}  // namespace

// Even global indices are north and odd ones south, so 0 and 2 share a team. Without a game the
// device counts as north.
bool KVPlayerMP::DeviceIsNorth() const {
    return !game || game->MyClientGlobalIndex() % 2 == 0;
}

// Seats with an empty pid are skipped, so searching for an empty pid gives false even while some
// seats are unfilled.
bool KVPlayerMP::AnySeatHolds(const std::string& pid) const {
    const int seats = game ? game->SeatCount() : 0;
    for (int i = 0; i < seats; ++i)
        if (const KVPlayerMP* seat = SeatAt(i); seat && !seat->myPid.empty() && seat->myPid == pid) return true;
    return false;
}

void KVPlayerMP::TakePartnerAgain() {
    // The partner sits opposite: seat 1 gets (1 + 2) % 4 = 3 and seat 3 gets 5 % 4 = 1. The pid is
    // looked up afresh as well, because the statistics sent after this call carry it.
    partnerIndex = (indexInPlayerPool + 2) % 4;
    partnerPid = GetPartnerPid(indexInPlayerPool);
}

// Leaves this seat's own ring alone, so a caller can clear the table first and then start its own.
void KVPlayerMP::StopOtherRings() const {
    const int seats = game ? game->SeatCount() : 0;
    for (int i = 0; i < seats; ++i)
        if (const KVPlayerMP* seat = SeatAt(i); seat && seat != this && seat->AvatarLoaderMp)
            seat->AvatarLoaderMp->StopAvatarLoading();
}

void KVPlayerMP::HideTurnIndicator() {
    if (playerTurnIndicator) playerTurnIndicator->SetActive(false);
}

void KVPlayerMP::StopHandTimer() {
    if (!HandTimerRunning()) return;
    StopRoutine(_cardStateCoroutine);
    // The handle is emptied together with the stop, as the timer's own callback does when it
    // fires, so it does not go on naming a routine that is over.
    _cardStateCoroutine = {};
}

// --- The turn

void KVPlayerMP::PlayerAvatarLoader(const mg::common::STurnInformation& turn, float seconds) {
    // Only the seat whose pid the turn names goes on; an empty pid matches no seat. The other
    // rings are stopped before this one starts, so the table shows one seat thinking at a time.
    if (turn.nextPlayerPid.empty() || turn.nextPlayerPid != myPid) return;
    StopOtherRings();
    if (AvatarLoaderMp) AvatarLoaderMp->StartAvatarLoading(seconds, {});
    if (auto* particles = Korvel::KorvelParticalController::Get()) particles->PlayTimeBurstMP(indexInPlayerPool);
}

void KVPlayerMP::SendPlayingCardsToServer(const mg::common::STurnInformation& turn, const Cards& hand,
                                          const Cards& table) {
    // Copied out of the message because the task and the choice that follows it can run after the
    // turn reference is gone.
    const bool revealedAtTurn = turn.isTrumpRevealed;
    // Only stored here. It runs further down, when this is the device's seat, it is to play and
    // the hand in the message is not empty.
    _clientPlayerTurnTask = engine::Bind(this, [revealedAtTurn](KVPlayerMP* self) {
        if (!self->cardPool) return;
        auto chosen = engine::Bind(self, &KVPlayerMP::OnCardsChosen, revealedAtTurn);
        if (auto status = self->cardPool->GetPlayedCardsFromPlayerInput(std::move(chosen), true); !status)
            engine::Debug::LogWarning("Seat " + std::to_string(self->indexInPlayerPool) + ": " + status.Message());
    });
    // The single-hand caller's seat is left out. With a caller index of 5, SingleHandSeat gives 3,
    // so seat 3 skips this call and the other seats make it.
    if (game && indexInPlayerPool != SingleHandSeat(game->singleHandCallerlayerIndex)) SetSeventhCardState(true);
    if (turn.isTrumpRevealed && game && game->eyeTrumpObj) game->eyeTrumpObj->SetActive(false);
    if (IKVTableHud* hud = Hud()) hud->SetSettingButtonState(true);

    const bool toPlay = !turn.nextPlayerPid.empty() && turn.nextPlayerPid == myPid;
    // The device's own turn: the cards are marked against the table first, then the lock timer
    // starts, and only then is input opened, so the player chooses from a hand already in its
    // final state.
    if (toPlay && IsDeviceSeat()) {
        partnerPid = GetPartnerPid(indexInPlayerPool);
        SetCardState(KVCardConverter::IcardListToKVCardList(table), turn.isTrumpRevealed, turn.isSeventhCardTrump,
                     turn.seventhCard);
        if (game) game->clientTurnOn = true;
        // A turn told again (after a reconnection) restarts the timer rather than running two.
        StopHandTimer();
        // If no card is chosen within kHandLockSeconds the hand is disabled. The callback empties
        // the handle first because the routine is ending by itself; a choice made in time stops it
        // through OnCardsChosen.
        _cardStateCoroutine = StartRoutine(DelayedAction(engine::Bind(this,
                                                                      [](KVPlayerMP* self) {
                                                                          self->_cardStateCoroutine = {};
                                                                          self->SetCardDisable();
                                                                      }),
                                                         kHandLockSeconds));
        if (!hand.empty()) _clientPlayerTurnTask();
        return;
    }
    // From here on the device is not to play through this seat, so its ring and turn marker must
    // not outlast an earlier turn.
    if (IsDeviceSeat()) {
        if (AvatarLoaderMp) AvatarLoaderMp->StopAvatarLoading();
        HideTurnIndicator();
    }
    partnerPid = GetPartnerPid(indexInPlayerPool);
    // Another seat is to play. It clears the device's marker itself, through seat 0, so the marker
    // goes whichever seat handles the turn first.
    if (toPlay) {
        StopOtherRings();
        if (KVPlayerMP* device = SeatAt(0)) device->HideTurnIndicator();
    }
    DisableClientCards();
}

// Ends the local choice: the timer stops, the hand locks and the card goes to the server. The card
// stays in distributedCards until ShowCard hears it back and PlayFromHand removes it.
void KVPlayerMP::OnCardsChosen(bool trumpRevealedAtTurn, const CardList& cards) {
    if (cards.empty() || !cards.front()) return;
    const CardRef& chosen = cards.front();
    if (game) {
        game->DisableEmojiPanel();
        // While the trump was still hidden at the start of the turn, the bid winner's device loses
        // the reveal request once a card is chosen and gets the eye back, so it can peek again
        // between turns. Single-hand games have neither step.
        if (!trumpRevealedAtTurn && game->gameChallenge != "SINGLE" && !game->highestBidderPid.empty() &&
            game->highestBidderPid == DevicePid()) {
            game->DisableRevealTrump();
            if (game->eyeTrumpObj) game->eyeTrumpObj->SetActive(true);
        }
    }
    // Holds the first card equal in type and value; -1 remains when the hand has no such card.
    _playedCardIndex = -1;
    for (std::size_t k = 0; k < distributedCards.size(); ++k)
        if (distributedCards[k] && SameCard(*distributedCards[k], *chosen)) {
            _playedCardIndex = static_cast<int>(k);
            break;
        }
    StopHandTimer();
    DisableClientCards();
    // The index is raised to at least 0 before the cast, since -1 as an unsigned size would be a
    // huge number. The later test on seventhCardIndex then rejects the view that was fetched for a
    // negative index.
    if (game && !game->hasTrumpShown && hasSeventhCard)
        if (KVCardVisualMP* seventh = ViewAt(static_cast<std::size_t>(std::max(seventhCardIndex, 0)));
            seventh && seventhCardIndex >= 0) {
            // The seventh card is disabled while the trump is hidden, yet the button on its
            // overlay stays clickable. PlayTrumpRevealInUI undoes both.
            seventh->SetDisabled(true, [] {});
            if (seventh->m_DisabledOverlay)
                if (auto* button = seventh->m_DisabledOverlay->GetComponent<engine::Button>())
                    button->SetInteractable(true);
        }
    // The device's card is added to the trick's points here, at the choice. ShowCard adds points
    // only for the other seats, so the same card is not counted again when the server reports it.
    if (game) game->SetTotalCardPoints(game->TotalCardPoints() + chosen->CardPoint);
    if (cards.size() == 1 && game) game->SendCardPlayed(KVCardConverter::KVcardToICard(*chosen));
    DisableClientCards();
}

void KVPlayerMP::PlayerTurnIndicatorEnable(const mg::common::STurnInformation& turn) {
    // Whether this seat is to play and whether it is also the device's seat are kept apart: sound,
    // vibration and marker belong to the second, the trump's handling partly to the first.
    const bool toPlay = !turn.nextPlayerPid.empty() && turn.nextPlayerPid == myPid;
    const bool deviceTurn = toPlay && IsDeviceSeat();
    if (deviceTurn) {
        if (auto* vibration = Korvel::VibrationSystem::instance.get())
            vibration->Vibrate(Korvel::VibrationSystem::DurationType::MEDIUM);
        Play(&Korvel::CommonCardGameAudioClipDB::CLIENT_TURN);
        // A new object is made instead of clearing the old one, because the old card may still be
        // shared with the lists of played cards.
        playedCard = std::make_shared<KVCardMP>();
        if (playerTurnIndicator) playerTurnIndicator->SetActive(true);
        SeeTrump(turn);
    }
    if (thinkingTxt && thinkingTxt->gameObject()->activeSelf()) thinkingTxt->gameObject()->SetActive(false);
    if (toPlay) {
        const KVPlayerMP* device = SeatAt(0);
        // While the device still holds its full hand, another seat's turn also arms the trump
        // button, so a bid winner who does not lead can look at the trump before playing.
        if (device && device->distributedCards.size() == kFullHand) SeeTrump(turn);
        // A zero duration turns the card at once: the trump is already public, so there is no
        // reveal to animate.
        if (turn.isTrumpRevealed && game)
            if (KVCardVisualMP* trump = game->TrumpCardView()) trump->FlipToFront(0);
    }
    if (IKVTableHud* hud = Hud(); hud && !hud->IsEmoteBtnActive()) hud->SetEmoteBtn(true);
    if (!deviceTurn || turn.cardsInHand.size() != kFullHand || !game) return;
    // The first trick of the deal.
    game->roomId = turn.roomId;
    // Builds one text for the hand, the first letter of each type followed by the value and joined
    // by underscores: types starting with H and S and values 9 and 11 give H9_S11. An empty type
    // adds no letter, as substr(0, 1) of an empty string is empty.
    _cardSeq.clear();
    for (std::size_t k = 0; k < turn.cardsInHand.size(); ++k) {
        const mg::common::ICard& card = turn.cardsInHand[k];
        _cardSeq += card.cardType.substr(0, 1) + std::to_string(card.value);
        if (k + 1 < turn.cardsInHand.size()) _cardSeq += "_";
    }
    Count("gameplay", game->leadNo, "match_start", Korvel::KVCardTypeName(game->trumpCardType), _cardSeq,
          std::to_string(game->highestBid));
}

void KVPlayerMP::TrumpRevealOnClick(const mg::common::STurnInformation& turn) {
    if (!game) return;
    const bool toPlay = !turn.nextPlayerPid.empty() && turn.nextPlayerPid == myPid;
    // Only the device's seat, on its turn and with the server's leave, arms the reveal. Any other
    // seat to play disarms it, and a seat not to play leaves it as it is.
    if (toPlay && IsDeviceSeat() && turn.canRevealTrump) {
        if (game->eyeTrumpObj) game->eyeTrumpObj->SetActive(false);
        if (IKVTableHud* hud = Hud()) hud->SetTrumpGlow();
        // Armed once: a turn told again does not add a second request to the button.
        game->DisableRevealTrump();
        game->EnableRevealTrump();
    } else if (toPlay) {
        game->DisableRevealTrump();
    }
    // Independent of whose turn it is: while the trump is hidden and cannot be revealed now, the
    // bid winner's device gets the eye button in place of the reveal.
    if (!turn.canRevealTrump && !turn.isTrumpRevealed && game->gameChallenge != "SINGLE" &&
        !turn.bidWinnerPid.empty() && turn.bidWinnerPid == DevicePid() && game->eyeTrumpObj)
        game->eyeTrumpObj->SetActive(true);
}

void KVPlayerMP::SeeTrump(const mg::common::STurnInformation& turn) {
    if (!game) return;
    // The flag and the pid are bound as they stand in this turn, so a later click is judged by the
    // turn that armed the button.
    game->OnClickTrumpBtn(engine::Bind(this, &KVPlayerMP::PeekAtTrump, turn.isTrumpRevealed, turn.bidWinnerPid));
}

void KVPlayerMP::PeekAtTrump(bool trumpRevealedAtTurn, const std::string& bidWinnerPid) {
    // Only the bid winner may look, and only before the reveal. The look runs through three steps:
    // flip to the front, hold in PeekShown, flip back in PeekEnds. The eye stays hidden until the
    // last flip ends, so it cannot start a second look meanwhile.
    if (!game || trumpRevealedAtTurn || bidWinnerPid.empty() || bidWinnerPid != DevicePid()) return;
    if (game->eyeTrumpObj) game->eyeTrumpObj->SetActive(false);
    KVCardVisualMP* trump = game->TrumpCardView();
    if (!trump) return;
    trump->FlipToFront(kPeekFlipSeconds,
                       engine::Bind(this, &KVPlayerMP::PeekShown, engine::Handle<KVCardVisualMP>(trump)));
}

void KVPlayerMP::PeekShown(engine::Handle<KVCardVisualMP> trump) {
    // Counted once the card has turned, so a click that PeekAtTrump turned down leaves no
    // statistic.
    Count("button", 1, "trump_eye", "", "", "");
    StartRoutine(DelayedAction(engine::Bind(this, &KVPlayerMP::PeekEnds, trump), kPeekHoldSeconds));
}

void KVPlayerMP::PeekEnds(engine::Handle<KVCardVisualMP> trump) {
    // The card view can be destroyed during the hold, which is why a handle is passed along and
    // tested here instead of a plain pointer.
    if (!trump) return;
    trump->FlipToBack(kPeekFlipSeconds, engine::Bind(this, [](KVPlayerMP* self) {
                          if (self->game && self->game->eyeTrumpObj) self->game->eyeTrumpObj->SetActive(true);
                      }));
}

// --- The played card

void KVPlayerMP::ShowCard(const mg::common::SSelectedCard& msg) {
    // The message names one seat by pid and the others ignore it, so one seat plays the card and
    // acknowledges it.
    if (msg.playerPid.empty() || msg.playerPid != myPid) return;
    const CardRef reported = KVCardConverter::IcardToKVCard(msg.selectedCard);
    if (distributedCards.empty()) {
        // Nothing left to show; the server still hears that the card was taken.
        engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + " has no card left to play");
        SendSelectedCardAck();
        return;
    }
    // In both branches the result is an object already in distributedCards and not the decoded
    // copy, because PlayFromHand later finds the card by pointer.
    CardRef card;
    if (indexInPlayerPool == 0) {
        for (const auto& held : distributedCards)
            if (held && SameCard(*held, *reported)) {
                card = held;
                break;
            }
        // A card the hand does not hold: the first card goes, and the next turn's comparison repairs the hand.
        if (!card) card = distributedCards.front();
    } else {
        // For another seat the last held card takes on the reported type, value and points in
        // place, so any card of that hand can stand for the one played.
        card = distributedCards.back();
        card->CardType = reported->CardType;
        card->Value = reported->Value;
        card->CardPoint = KVUtilityMP::GetPointForCard(reported->Value);
        if (game) game->SetTotalCardPoints(game->TotalCardPoints() + card->CardPoint);
    }
    if (game) game->playedCardsInRound.push_back(card);
    SetSeventhCardState(true);
    // The callback runs before this call returns, so it may capture this directly.
    EffectOnPlayedCardAsATrumpWithServerDetails(msg.trumpEffect,
                                                [this, card] { PlayFromHand(card, ReconnectPanelShows()); });
}

void KVPlayerMP::PlayFromHand(const CardRef& card, bool reconnecting) {
    // Runs once the pool has finished the play. The hand is brought up to date before the
    // acknowledgement goes out, so whatever the server sends next meets a hand without the played
    // card.
    auto done = engine::Bind(this, [card](KVPlayerMP* self) {
        self->HideTurnIndicator();
        if (self->AvatarLoaderMp) self->AvatarLoaderMp->StopAvatarLoading();
        self->playedCard = card;
        const auto at = std::find(self->distributedCards.begin(), self->distributedCards.end(), card);
        if (at != self->distributedCards.end()) {
            // The card and its view share one index in two parallel lists, so both are erased at
            // the same place; erasing only one would pair every later card with the wrong view.
            const auto index = at - self->distributedCards.begin();
            self->distributedCards.erase(at);
            if (self->cardPool && index < static_cast<std::ptrdiff_t>(self->cardPool->distributedCardObjects.size()))
                self->cardPool->distributedCardObjects.erase(self->cardPool->distributedCardObjects.begin() + index);
        }
        // The erase moves later cards down, so the index is searched again: a seventh card at 5 is
        // at 4 after card 2 has gone. If the seventh card itself was played, nothing matches and
        // -1 stays.
        if (self->hasSeventhCard) {
            self->seventhCardIndex = -1;
            for (std::size_t k = 0; k < self->distributedCards.size(); ++k)
                if (self->distributedCards[k] && self->seventhCard &&
                    SameCard(*self->distributedCards[k], *self->seventhCard))
                    self->seventhCardIndex = static_cast<int>(k);
        }
        self->SendSelectedCardAck();
    });
    // Without a pool there is nothing to wait for, but the hand must still shrink and the server
    // must still get its acknowledgement.
    if (!cardPool) {
        done();
        return;
    }
    cardPool->PlayCards(CardList{card}, std::move(done), false, !reconnecting);
}

// The continuation is called at once and does not wait for the sound or the ripple; it also runs
// when there is no effect.
void KVPlayerMP::EffectOnPlayedCardAsATrumpWithServerDetails(bool trumpEffect, const std::function<void()>& then) {
    if (trumpEffect) {
        Play(&Korvel::CommonCardGameAudioClipDB::TRUMP_BREAK);
        if (auto* shake = Korvel::ShakeController::instance.get()) shake->SetRippleEffect({0, 0, 0}, 1);
    }
    if (then) then();
}

void KVPlayerMP::SendSelectedCardAck() {
    if (game) game->SendGameAckMsg("SendSelectedCard");
}

void KVPlayerMP::EffectOnPlayedCardAsATrump(const CardRef& card, const std::function<void()>& then, bool sound) {
    // Works out locally whether a card trumps the trick: the trump is shown, the card is of that
    // suit, another suit was led and no other trump in the trick equals or beats it. If an earlier
    // trump has 2 points and this one 1, there is no effect. The continuation runs in every case.
    if (sound && card && game && game->hasTrumpShown && IsSuit(game->trumpCardType) &&
        card->CardType == game->trumpCardType && !game->playedCardsInRound.empty()) {
        const CardList& trick = game->playedCardsInRound;
        const bool ledElsewhere = trick.front() && trick.front() != card && trick.front()->CardType != card->CardType;
        // The card itself may already be in the trick and is skipped by pointer; cards of other
        // suits cannot stand in the way of a trump.
        const bool highest = std::none_of(trick.begin(), trick.end(), [&](const CardRef& other) {
            return other && other != card && other->CardType == card->CardType && !Above(*card, *other);
        });
        if (ledElsewhere && highest) EffectOnPlayedCardAsATrumpWithServerDetails(true, {});
    }
    if (then) then();
}

// The card is taken by value because the routine goes on after the wait, when the caller's object
// may be gone. The hand timer is stopped first so that it cannot fire during the wait.
engine::Routine KVPlayerMP::SendLastCard(mg::common::ICard card) {
    StopHandTimer();
    co_await engine::WaitForSeconds(kLastCardSeconds);
    if (game) game->SendCardPlayed(card);
}

// --- The trick loop's turn

void KVPlayerMP::PlayCards(CardsDone completion) {
    // Choice, removal with the play on the table, and report run in that order, each started by
    // the callback of the one before. The completion gets the chosen cards only after the play has
    // ended.
    GetPlayingCards(engine::Bind(this, [completion](KVPlayerMP* self, const CardList& cards) {
        self->OnCardsPlayed(cards, [completion, cards] {
            if (completion) completion(cards);
        });
    }));
}

void KVPlayerMP::GetPlayingCards(CardsDone chosen) {
    if (indexInPlayerPool != 0) {
        if (distributedCards.empty()) {
            engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + " has no card left to play");
            // An empty choice is still reported, so the loop waiting for this seat can go on.
            chosen({});
            return;
        }
        // The size is passed as the upper bound, so the index relies on Range leaving that bound
        // out: with five cards it must be 0 to 4.
        const CardRef card = distributedCards[static_cast<std::size_t>(
            Korvel::GameRandom::Range(0, static_cast<int>(distributedCards.size())))];
        StartRoutine(DelayedAction([chosen = std::move(chosen), card] { chosen(CardList{card}); }, kLoopPickSeconds));
        return;
    }
    if (!cardPool) return;
    const CardList* trick = game ? &game->playedCardsInRound : nullptr;
    if (trick && !trick->empty() && trick->front()) {
        // Following suit: if the hand holds the led type, cards of other types are disabled. If it
        // holds none, follows is false and every card is enabled.
        const KVCardType led = trick->front()->CardType;
        const bool follows = std::any_of(distributedCards.begin(), distributedCards.end(),
                                         [led](const CardRef& c) { return c && c->CardType == led; });
        for (std::size_t k = 0; k < distributedCards.size(); ++k)
            if (KVCardVisualMP* view = ViewAt(k))
                view->SetDisabled(follows && distributedCards[k] && distributedCards[k]->CardType != led);
    }
    auto picked = engine::Bind(this, [chosen = std::move(chosen)](KVPlayerMP* self, const CardList& cards) {
        if (!cards.empty()) {
            // The view is erased here while the card is still in distributedCards, since its index
            // there is the only way to find the view. OnCardsPlayed removes the card itself
            // afterwards.
            const auto at = std::find(self->distributedCards.begin(), self->distributedCards.end(), cards.front());
            const auto index = at - self->distributedCards.begin();
            auto& objects = self->cardPool->distributedCardObjects;
            if (at != self->distributedCards.end() && index < static_cast<std::ptrdiff_t>(objects.size()))
                objects.erase(objects.begin() + index);
        }
        // Lifts the limits set for this choice, so cards barred by the led type do not stay
        // disabled into the next trick.
        for (auto& view : self->cardPool->RevealedCards)
            if (view) view->SetDisabled(false);
        chosen(cards);
    });
    if (auto status = cardPool->GetPlayedCardsFromPlayerInput(std::move(picked), true); !status)
        engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + ": " + status.Message());
}

void KVPlayerMP::OnCardsPlayed(const CardList& cards, std::function<void()> finish) {
    // Erases by pointer, so only the chosen object leaves; a different object with equal content
    // would stay.
    for (const auto& card : cards) std::erase(distributedCards, card);
    if (!cardPool) {
        if (finish) finish();
        return;
    }
    cardPool->PlayCards(cards, std::move(finish), false, true);
}

// --- The trump's reveal

void KVPlayerMP::PlayTrumpRevealInUI(const mg::common::STrumpRevealed& msg) {
    // Once the trump is shown the rest is skipped, so a repeated message does not turn the cards
    // again.
    if (!game || game->hasTrumpShown) return;
    // Reverses what OnCardsChosen did to the hidden seventh card: it becomes playable, and its
    // overlay button no longer takes clicks.
    if (hasSeventhCard && seventhCardIndex >= 0)
        if (KVCardVisualMP* seventh = ViewAt(static_cast<std::size_t>(seventhCardIndex))) {
            seventh->FlipToFront(kPeekFlipSeconds);
            seventh->SetDisabled(false);
            if (seventh->m_DisabledOverlay)
                if (auto* button = seventh->m_DisabledOverlay->GetComponent<engine::Button>())
                    button->SetInteractable(false);
        }
    if (game->eyeTrumpObj) game->eyeTrumpObj->SetActive(false);
    // A trump another seat chose stays unknown here until the reveal names it: the card then shows that suit.
    const KVCardType named = KVCardConverter::CardTypeToKVCardType(msg.trumpCardType);
    const bool known = game->trumpCardType != KVCardType::NONE && game->trumpCardType != KVCardType::SEVENTH;
    const bool suit = named != KVCardType::NONE && named != KVCardType::SEVENTH;
    // A trump already known is not overwritten, and a message that names no real suit changes
    // nothing. The suit is set before RevealTrump, so the card that turns already shows it.
    if (!known && suit) {
        game->trumpCardType = named;
        game->AssignTrumpCard(named);
    }
    game->RevealTrump(!ReconnectPanelShows());
    if (!msg.trumpPid.empty() && msg.trumpPid == myPid) ApplyTrumpOnlyLimit();
}

// --- The trick

void KVPlayerMP::ShowRoundWinner(const mg::common::SWinnerDec& msg) {
    if (msg.winnerPid.empty() || msg.winnerPid != myPid) return;
    // The winning seat's own team decides which of the two scores is shown.
    const int points = isNorthTeam ? msg.northTeamScore : msg.southTeamScore;
    IKVTableHud* hud = Hud();
    if (!msg.roundCards.empty() && hud) hud->SetLastHandPanel(msg.roundCards, static_cast<int>(msg.roundCards.size()));
    if (game) {
        game->firstTrumpCardPlayed = false;
        // The trick is copied before it is cleared, as the last round's cards would otherwise be
        // lost. The points go back to 0 so the next trick starts its own sum.
        game->playedCardsInLastRound = game->playedCardsInRound;
        game->lastRoundPlays = msg.roundCards;
        game->playedCardsInRound.clear();
        game->SetTotalCardPoints(0);
    }
    // Runs when the cards have reached the winner. The acknowledgement and the new score follow
    // after the same delay, and the returned cards are hidden after a delay of their own. The
    // points are captured as a number because the message does not last that long.
    auto arrived = engine::Bind(this, [points](KVPlayerMP* self) {
        if (IKVTableHud* h = Hud()) h->SetLastHandBtnState(true);
        self->StartRoutine(
            self->DelayedAction(engine::Bind(self, &KVPlayerMP::SendRoundWinnerAck), kRoundWinnerAckSeconds));
        self->StartRoutine(self->DelayedAction(engine::Bind(self,
                                                            [points](KVPlayerMP* seat) {
                                                                if (!seat->game) return;
                                                                if (IKVScoreKeeper* keeper = seat->game->ScoreKeeper())
                                                                    keeper->SetTeamScoreInUI(seat->isNorthTeam, points,
                                                                                             seat->indexInPlayerPool);
                                                            }),
                                               kRoundWinnerAckSeconds));
        self->StartRoutine(self->DelayedAction(engine::Bind(self,
                                                            [](KVPlayerMP* seat) {
                                                                if (seat->game) seat->game->HideReturnedCards();
                                                            }),
                                               kHideReturnedSeconds));
    });
    // Without a trick sequencer or a pool to gather into, the trick still ends and is acknowledged.
    if (!round || !cardPool) {
        arrived();
        return;
    }
    round->TakeAwayPlayedRoundCards(indexInPlayerPool, std::move(arrived), true);
}

void KVPlayerMP::SendRoundWinnerAck() {
    if (game) game->SendGameAckMsg("RoundWinnerAck");
}

void KVPlayerMP::UpdatePointOnRec(const Snapshot& snapshot) {
    IKVScoreKeeper* keeper = game ? game->ScoreKeeper() : nullptr;
    if (!keeper) return;
    const bool north = DeviceIsNorth();
    // The device's team is written first and then the other, each with its own points: a south
    // device sends south's points under false, then north's under true.
    keeper->SetTeamScoreInUIRec(north, north ? snapshot.northTeamPoints : snapshot.sounthTeamPoints, 0);
    keeper->SetTeamScoreInUIRec(!north, north ? snapshot.sounthTeamPoints : snapshot.northTeamPoints, 0);
}

// --- The deal's end

void KVPlayerMP::OnMatchEnd(const mg::common::SGameScores& msg) {
    if (!msg.matchWinnerPid.empty() && msg.matchWinnerPid == myPid) {
        ShowDealScores(msg.northTeamPoints, msg.southTeamPoints, isNorthTeam);
        return;
    }
    // A winner no seat holds would leave the paused queue paused: the device's seat ends the deal in its place.
    if (indexInPlayerPool == 0 && !AnySeatHolds(msg.matchWinnerPid))
        ShowDealScores(msg.northTeamPoints, msg.southTeamPoints, std::nullopt);
}

// Without a winner the scores are still shown, the reset still runs and leadNo still grows; only
// the sound, the confetti and the win or lose statistics are left out.
void KVPlayerMP::ShowDealScores(int northPoints, int southPoints, std::optional<bool> winnerIsNorth) {
    const bool deviceNorth = DeviceIsNorth();
    SetScoreMarkers(northPoints, southPoints, winnerIsNorth, true);
    const bool won = winnerIsNorth && *winnerIsNorth == deviceNorth;
    if (winnerIsNorth)
        Play(won ? &Korvel::CommonCardGameAudioClipDB::MATCH_WIN : &Korvel::CommonCardGameAudioClipDB::LOSE_MATCH);
    // Started before the test for a game, because the message queue has to resume even without
    // one. With a game, the panel is hidden and the room resumed only when ResetOnMatchEnd calls
    // back, so no message of the next deal meets a table half reset.
    StartRoutine(DelayedAction(engine::Bind(this,
                                            [](KVPlayerMP* self) {
                                                auto resume = [] {
                                                    if (IKVTableHud* hud = Hud())
                                                        hud->SetDisconnectionPanel(false, kReconnecting);
                                                    ResumeRoom();
                                                };
                                                if (self->game)
                                                    self->game->ResetOnMatchEnd(resume);
                                                else
                                                    resume();
                                            }),
                               kDealResetSeconds));
    if (!game) return;
    if (winnerIsNorth) {
        // Comes before the counts, which send partnerPid.
        TakePartnerAgain();
        const std::string south = std::to_string(southPoints);
        const std::string north = std::to_string(northPoints);
        if (won) {
            if (auto* particles = Korvel::KorvelParticalController::Get()) particles->PlayConfetti();
            Count("gameplay", game->leadNo, "match_win", ModeText(), "", partnerPid);
            Count("gameplay", game->leadNo, "match_end", partnerPid, south, north);
        } else {
            Count("gameplay", game->leadNo, "match_end", partnerPid, south, north);
            Count("gameplay", game->leadNo, "match_lose", ModeText(), "", partnerPid);
        }
    }
    // Raised after the counts, so they carry the number of the deal that has just ended.
    ++game->leadNo;
}

void KVPlayerMP::SetScoreMarkers(int northPoints, int southPoints, std::optional<bool> winnerIsNorth,
                                 bool animate) const {
    IKVTableHud* hud = Hud();
    if (!hud) return;
    const bool deviceNorth = DeviceIsNorth();
    // The hud's north marker takes the device's own team, whichever that is. With north at 2 and
    // south at 1, a south device sends 1 to the north marker and 2 to the south one.
    const int ours = deviceNorth ? northPoints : southPoints;
    const int theirs = deviceNorth ? southPoints : northPoints;
    // Both branches set the same values and differ only in order: the other side goes first when a
    // south device's team has won. An optional without a value is not equal to false, so a deal
    // without a winner takes the second branch.
    if (!deviceNorth && winnerIsNorth == false) {
        hud->SetSouthTeamPointInUI(theirs, theirs > 0, animate, animate);
        hud->SetNorthTeamPointInUI(ours, ours > 0, animate, animate);
    } else {
        hud->SetNorthTeamPointInUI(ours, ours > 0, animate, animate);
        hud->SetSouthTeamPointInUI(theirs, theirs > 0, animate, animate);
    }
}

void KVPlayerMP::MatchScoreUDateOnRec(const Snapshot& snapshot) {
    // Restores a finished deal from the snapshot: the winner's seat sets the markers without
    // animation and sends the counts, but plays no sound and starts no reset.
    if (snapshot.winnerPID.empty() || snapshot.winnerPID != myPid) return;
    SetScoreMarkers(snapshot.northTeamScore, snapshot.southTeamScore, isNorthTeam, false);
    if (!game) return;
    TakePartnerAgain();
    if (InDeviceTeam()) {
        Count("gameplay", game->leadNo, "match_win", ModeText(), "", partnerPid);
        Count("gameplay", game->leadNo, "match_end", partnerPid, std::to_string(snapshot.southTeamScore),
              std::to_string(snapshot.northTeamScore));
    } else {
        Count("gameplay", game->leadNo, "match_lose", ModeText(), "", partnerPid);
    }
    ++game->leadNo;
}

// --- The game's end

void KVPlayerMP::OnFinalScore(const mg::common::SFinalScore& msg) {
    if (msg.winnerPid.empty() || msg.winnerPid != myPid) return;
    // The top-down pair is passed as north and the left-right pair as south.
    ShowFinalBoard(msg.topDownTeamPoints, msg.leftRightTeamPoints, true);
}

void KVPlayerMP::OnFinalScoreAfterRec(const Snapshot& snapshot) {
    if (snapshot.winnerPID.empty() || snapshot.winnerPID != myPid) return;
    // The snapshot reports a game that ended while the device was away, so the board appears
    // without confetti.
    ShowFinalBoard(snapshot.northTeamScore, snapshot.southTeamScore, false);
}

void KVPlayerMP::ShowFinalBoard(int northPoints, int southPoints, bool confetti) {
    const bool deviceNorth = DeviceIsNorth();
    // The callers let only the winner's seat through, so the device has won exactly when this seat
    // is on its team.
    const bool won = InDeviceTeam();
    if (IKVTableHud* hud = Hud()) {
        hud->SetDisconnectionPanel(false, kReconnecting);
        // The device's team comes first in the board's scores, so a south device swaps the two.
        hud->SetFinalScoreBoard(won ? 1 : 0, deviceNorth ? northPoints : southPoints,
                                deviceNorth ? southPoints : northPoints);
    }
    TakePartnerAgain();
    // Without a game the statistic falls back to 1 as the deal's number.
    const int lead = game ? game->leadNo : 1;
    if (won) {
        if (confetti)
            if (auto* particles = Korvel::KorvelParticalController::Get()) particles->PlayConfetti();
        Count("gameplay", 1, "win", ModeText(), "", partnerPid);
        Count("gameplay", lead, "match_end", partnerPid, std::to_string(southPoints), std::to_string(northPoints));
    } else {
        Count("gameplay", 1, "lose", ModeText(), "", partnerPid);
    }
    Count("game_end", 1, "online", ModeText(), "classic", "");
}

}  // namespace KorvelMP
