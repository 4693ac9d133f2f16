/*
 * Runs one seat of the online table, turning room events into changes of its hand, its avatar
 * ring, the HUD and the score keeper. The seats listen to the same events, and a handler meant for
 * one player compares the message's pid with myPid and returns when they differ. Deal state shared
 * by the seats lives on game. The hand in distributedCards and the views in the pool's
 * RevealedCards are matched by position, so after sorting, SyncCardsWithUI has to bring the views
 * in line before cards are enabled or disabled by index.
 */
#include "online/seats/KVPlayerMP.h"

#include <charconv>
#include <utility>

#include "app/chat/KVEmoteWithSound.h"
#include "app/chat/KorvelParticalController.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/VibrationSystem.h"
#include "engine/core/Bind.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Log.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/model/KVCardConverter.h"
#include "online/model/KVUtilityMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "telemetry/stats/StatsController.h"

namespace KorvelMP {

namespace {

// Partners sit opposite each other: local seats 0 and 2, and 1 and 3.
constexpr int kPartnerOf[4] = {2, 3, 0, 1};

/// The whole text as a number, or -1 when it is not one.
int EmoteNumber(const std::string& text) {
    int n = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // The parse must use up the whole text: "12" gives 12, while "12a" stops at the letter and an
    // empty text fails, both giving -1.
    if (ec != std::errc() || ptr != end) return -1;
    return n;
}

/// "You" for the device's seat, else the first word of the name.
std::string BidderLabel(int localIndex, const std::string& name, const char* you) {
    if (localIndex <= 0) return you;
    // Without a space, find returns npos and the whole name is kept. Only the plain space splits
    // here, unlike in FirstWord of the avatar ring.
    return name.substr(0, name.find(' '));
}

IKVTableHud* Hud() {
    return IKVTableHud::Get();
}

void StopTimeBurst() {
    if (auto* particles = Korvel::KorvelParticalController::Get()) particles->StopTimeBurstMP();
}

}  // namespace

KVCardPoolMP* KVPlayerMP::TrickSide::cardPool() const {
    return seat_.cardPool.get();
}

// Event and handler have separate parameter packs, so a handler may take by reference what the
// event declares by value. The remover keeps a reference to the event, so the event must outlive
// the subscription; the room's events are static.
template <class... Args, class... Params>
void KVPlayerMP::Follow(RoomEvent<Args...>& event, void (KVPlayerMP::*handler)(Params...)) {
    const engine::Subscription token = event.Add(engine::Bind(this, handler));
    unsubscribe_.push_back([&event, token] { event.Remove(token); });
}

void KVPlayerMP::OnEnable() {
    // Enabling twice without a disable in between must not subscribe twice.
    if (unsubscribe_.empty()) Subscribe();
}

void KVPlayerMP::OnDisable() {
    // Clearing the list after running the removers is what lets the next OnEnable subscribe again.
    for (auto& remove : unsubscribe_) remove();
    unsubscribe_.clear();
    StopAllRoutines();
    // The routines were just stopped, so the handles that named them are emptied as well.
    reconnectCountdown_ = {};
    _cardStateCoroutine = {};
}

// Ties each room event to a handler of this seat. Follow also records how to undo the tie, so an
// event added here needs no matching line in OnDisable.
void KVPlayerMP::Subscribe() {
    using R = KorvelGameRoom;
    Follow(R::OnStartMatch, &KVPlayerMP::SetDealerIconFromServer);
    Follow(R::OnReconnectionUpdateDealer, &KVPlayerMP::SetDealerIconFromServerOnRec);
    Follow(R::OnReconnectionGetClientTurnInput, &KVPlayerMP::ClientGetPlayerInputBeforeSTurnInfo);
    Follow(R::OnMsgSetPlayerAvatarFrame, &KVPlayerMP::SetPlayerAvatarFrameOnServerMsg);
    Follow(R::OnSTurnSyncCardOnTable, &KVPlayerMP::SyncCardOnTable);
    Follow(R::OnHandleMismatchCard, &KVPlayerMP::HandlePlayerCardMisMatch);
    Follow(R::OnSReconnectionEvent, &KVPlayerMP::ResetPlayingCardsFromServerOnReconnection);
    Follow(R::OnSReconnectionEventBeforeTurn, &KVPlayerMP::ResetPlayingCardsFromServerOnReconnectionBeforeTurn);
    Follow(R::OnSTurnInformationEvent, &KVPlayerMP::SendPlayingCardsToServer);
    Follow(R::SetAvatarLoader, &KVPlayerMP::PlayerAvatarLoader);
    Follow(R::OnSTurnPlayerSetPlayingCardSate, &KVPlayerMP::SetPlayingCardState);
    Follow(R::OnSTurnPlayerIndicator, &KVPlayerMP::PlayerTurnIndicatorEnable);
    Follow(R::OnSReconnectionPlayerAvatarLoader, &KVPlayerMP::PlayerAvatarLoaderOnRec);
    Follow(R::OnReconnectionUpdateFinalPanelLoad, &KVPlayerMP::OnFinalScoreAfterRec);
    Follow(R::OnTrumpClick, &KVPlayerMP::TrumpRevealOnClick);
    Follow(R::SetPlayerCard, &KVPlayerMP::ShowCard);
    Follow(R::SetBidWinner, &KVPlayerMP::SetHighestBidder);
    Follow(R::SetPlayerBid, &KVPlayerMP::ShowBid);
    Follow(R::SetAvatarLoaderInBid, &KVPlayerMP::PlayerAvatarLoaderInBid);
    Follow(R::UnSetAvatarLoaderInBid, &KVPlayerMP::UnSetPlayerAvatarLoader);
    Follow(R::OnTrumpSelect, &KVPlayerMP::OnTrumpSelect);
    Follow(R::SetWinnerDec, &KVPlayerMP::ShowRoundWinner);
    Follow(R::OnReconnectionUpdatePoints, &KVPlayerMP::UpdatePointOnRec);
    Follow(R::OnTrumpReveal, &KVPlayerMP::PlayTrumpRevealInUI);
    Follow(R::OnMatchEndPoints, &KVPlayerMP::OnMatchEnd);
    Follow(R::OnReconnectionUpdateScores, &KVPlayerMP::MatchScoreUDateOnRec);
    Follow(R::OnFinalScore, &KVPlayerMP::OnFinalScore);
    Follow(R::OnMarriageRevealed, &KVPlayerMP::MarriageRevealed);
    Follow(R::OnTrumpTimeOut, &KVPlayerMP::OnPassHideTrumpPanel);
    Follow(R::OnEmoteClick, &KVPlayerMP::ShowEmote);
    Follow(R::OnGameChallenge, &KVPlayerMP::OnGameChallengeUpdateUI);
    Follow(R::SetChallenge, &KVPlayerMP::EnableChallengePanel);
    Follow(R::OnDisableChallengePanel, &KVPlayerMP::DisableChallengePanel);
    Follow(R::OnSTimerSetPlayerAvatar, &KVPlayerMP::SetPlayerAvatarLoader);
    Follow(R::OnReConnectPlayerIndicatorSet, &KVPlayerMP::SetPlayerIndicatorState);
    Follow(R::OnDisconnectPanel, &KVPlayerMP::OnDisconnectSetPanel);
    Follow(R::OnKickPlayer, &KVPlayerMP::KickPlayerFromRoom);
    Follow(R::OnPlayerLeaveUpdate, &KVPlayerMP::OnPlayerLeave);
}

// The team comes from the global seat but the partner from the local one: global 3 at local 1 is
// not north and has local 3 as partner. Set indexInPlayerPool first. partnerPid is a copy taken
// now, so a partner whose pid changes later needs another call. OnPlayerLeave passes -1, which
// gives false for north because -1 % 2 is -1.
void KVPlayerMP::MyGlobalIndex(int g) {
    myGlobalIndex_ = g;
    isNorthTeam = g % 2 == 0;
    partnerIndex = (indexInPlayerPool + 2) % 4;
    const KVPlayerMP* partner = SeatAt(partnerIndex);
    partnerPid = partner ? partner->myPid : std::string{};
}

std::string KVPlayerMP::GetPartnerPid(int index) const {
    if (index < 0 || index > 3) return {};
    // Reads the partner's pid at the time of the call, unlike the copy kept in partnerPid.
    const KVPlayerMP* partner = SeatAt(kPartnerOf[index]);
    return partner ? partner->myPid : std::string{};
}

KVPlayerMP* KVPlayerMP::SeatAt(int index) const {
    return game ? game->SeatAt(index) : nullptr;
}

bool KVPlayerMP::IsDeviceSeat() const {
    const auto pid = Korvel_MG::Get().GetPid();
    // An empty seat is ruled out first; otherwise it would count as the device's whenever the
    // device's pid is empty too.
    return !myPid.empty() && pid == myPid;
}

engine::Routine KVPlayerMP::DelayedAction(std::function<void()> action, float delay) {
    return engine::WaitThenCall(delay, std::move(action));
}

void KVPlayerMP::OnJoinParticle() {
    if (!winBlastParticleObj) return;
    winBlastParticleObj->SetActive(true);
    // The routine holds the burst's handle and tests it when the time is up, since the object may
    // be gone by then.
    StartRoutine(DelayedAction(
        [burst = winBlastParticleObj] {
            if (burst) burst->SetActive(false);
        },
        kJoinBurstSeconds));
}

void KVPlayerMP::OnPlayerLeave(const std::string& pid) {
    // A vacant seat has an empty myPid, so without the first test a message with no pid would
    // match it. The other handlers that compare pids guard against this in the same way.
    if (pid.empty() || pid != myPid) return;
    username.clear();
    myPid.clear();
    // The pid is cleared before this call, which then resets the team flag and looks the partner
    // up again.
    MyGlobalIndex(-1);
    if (!AvatarLoaderMp) return;
    AvatarLoaderMp->SetAvatarName(KVAvatarLoaderMP::kSearchingName);
    AvatarLoaderMp->StartSearchingAnim(true);
}

void KVPlayerMP::KickPlayerFromRoom(const std::string& pid) {
    if (pid.empty() || pid != myPid) return;
    if (auto* hud = IKVTableHud::Get()) hud->UnexpectedForceLeave(true);
}

void KVPlayerMP::SetPlayerAvatarFrameOnServerMsg(const mg::common::SAvatarInfo& msg) {
    if (msg.playerPid.empty() || msg.playerPid != myPid || !avatar) return;
    avatar->SetAvatarAndFrame(msg.avatarIndex, msg.frameIndex);
}

void KVPlayerMP::SetDealerIconFromServer(const mg::common::SStartMatch& msg) {
    SetDealerIconFromServerOnRec(msg.dealerPid);
}

// Only the dealer's own seat gets past the pid test, so it also switches off the icons of the
// other seats, which have returned early. The HUD is addressed by local seat.
void KVPlayerMP::SetDealerIconFromServerOnRec(const std::string& dealerPid) {
    if (dealerPid.empty() || dealerPid != myPid) return;
    if (game) game->SetDealerIndex(indexInPlayerPool);
    IKVTableHud* hud = IKVTableHud::Get();
    if (!hud) return;
    hud->SetDealerIndicator(indexInPlayerPool);
    const int seats = game ? game->SeatCount() : 0;
    for (int i = 0; i < seats; ++i) {
        const KVPlayerMP* other = SeatAt(i);
        if (other && other != this) hud->SetDealerIconDisable(other->indexInPlayerPool);
    }
}

void KVPlayerMP::ShowEmote(const mg::common::SEmoteMsg& msg) {
    if (msg.srcPid.empty() || msg.srcPid != myPid) return;
    EmoteShow(msg.emoteSelected);
}

void KVPlayerMP::EmoteShow(const std::string& emoteNumber) {
    const int n = EmoteNumber(emoteNumber);
    // A negative number, one past the list and an empty slot all end here, before the container or
    // any other emote is touched.
    if (n < 0 || n >= static_cast<int>(emoteList.size()) || !emoteList[static_cast<std::size_t>(n)]) {
        engine::Debug::LogWarning("Emote \"" + emoteNumber + "\" is not one of the seat's " +
                                  std::to_string(emoteList.size()) + " emotes: nothing shown");
        return;
    }
    if (emote) emote->SetActive(true);
    // The other emotes are hidden first so that one shows at a time.
    for (std::size_t i = 0; i < emoteList.size(); ++i)
        if (emoteList[i] && static_cast<int>(i) != n) emoteList[i]->SetActive(false);
    engine::GameObject* shown = emoteList[static_cast<std::size_t>(n)].get();
    shown->SetActive(true);
    if (auto* sound = shown->GetComponent<Korvel::KVEmoteWithSound>()) sound->PlayAudio();
    StartRoutine(DelayedAction(
        [entry = emoteList[static_cast<std::size_t>(n)], container = emote] {
            if (entry) entry->SetActive(false);
            if (container) container->SetActive(false);
        },
        kEmoteSeconds));
}

}  // namespace KorvelMP

namespace KorvelMP {

// --- The hand

void KVPlayerMP::SetCards(const CardList& cards) {
    // Appends, so successive waves of a deal add up to one hand; ClearLists has to run before a
    // new deal.
    distributedCards.insert(distributedCards.end(), cards.begin(), cards.end());
}

void KVPlayerMP::AddCards(const CardList& cards, bool check, bool anim) {
    if (cardPool) {
        const auto parent = game ? game->GetDealerCardParent() : engine::Handle<engine::Transform>{};
        const auto pivot = game ? game->GetDealerCardPivot() : engine::Handle<engine::Transform>{};
        // A pool that cannot take the cards is only logged, and the steps below still run.
        if (auto status = cardPool->AddCardsInPool(cards, parent, pivot, anim); !status)
            engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + ": " + status.Message());
    }
    if (!check) return;
    // The second wave's suits and values must be written first, because OnCardsSet may take its
    // trump suit from one of those cards.
    UpdateSecondSetOfCardsVisual();
    OnCardsSet();
}

void KVPlayerMP::ClearLists() {
    distributedCards.clear();
    if (cardPool) cardPool->Clean();
}

void KVPlayerMP::SortAndPopulateIndividualCardsLists() {
    // ArrangeCards appends to these lists, so cards of an earlier sort would be doubled if they
    // were not emptied.
    _clubList.clear();
    _diamondList.clear();
    _heartList.clear();
    _spadeList.clear();
    // The same order as HandOrder, spelled out here because the seat keeps the four suit lists as
    // members.
    const CardList byPoints = KVUtilityMP::QuickSort(KVUtilityMP::QuickSort(distributedCards, "VALUE"), "POINT");
    CardList joined = KVUtilityMP::ArrangeCards(byPoints, _clubList, _diamondList, _heartList, _spadeList);
    joined.shrink_to_fit();
    distributedCards = std::move(joined);
}

void KVPlayerMP::SyncCardsWithUI(bool anim, std::function<void()> action) {
    if (!cardPool) {
        // The action runs even without a pool, so a caller waiting for it still goes on.
        if (action) action();
        return;
    }
    if (auto status = cardPool->SyncRevealedCards(distributedCards, anim, std::move(action)); !status)
        engine::Debug::LogWarning("Seat " + std::to_string(indexInPlayerPool) + ": " + status.Message());
}

void KVPlayerMP::UpdateSecondSetOfCardsVisual() {
    const std::size_t n = distributedCards.size();
    const CardList none;
    const CardList& wave = game ? game->SecondSetOfCards() : none;
    // The second half of the hand takes the second wave in order: with 8 cards, positions 4 to 7
    // take wave cards 0 to 3. A position without a wave card or a view is skipped whole, so the
    // card and its view change together.
    for (std::size_t p = n / 2; p < n; ++p) {
        const std::size_t w = p - n / 2;
        if (w >= wave.size() || !wave[w]) continue;
        KVCardVisualMP* view = nullptr;
        if (cardPool && p < cardPool->distributedCardObjects.size() && cardPool->distributedCardObjects[p])
            view = cardPool->distributedCardObjects[p]->GetComponent<KVCardVisualMP>();
        if (!view) continue;
        view->UpdateCardUI(wave[w]->CardType, wave[w]->Value);
        // Writes into the card object itself, so other holders of the same reference see the new
        // suit, value and points.
        KVCardMP& card = *distributedCards[p];
        card.CardType = wave[w]->CardType;
        card.Value = wave[w]->Value;
        card.CardPoint = KVUtilityMP::GetPointForCard(wave[w]->Value);
    }
    if (game) game->hasTrumpShown = false;
}

void KVPlayerMP::OnCardsSet() {
    // A blank card replaces the one of the deal before, so the member is not null even when no
    // seventh card is found.
    seventhCard = std::make_shared<KVCardMP>();
    const std::size_t n = distributedCards.size();
    if (n < 5) return;
    // SEVENTH is a marker that the bidder chose the seventh card's suit unseen; it is replaced
    // below by the card's real suit. With 8 cards the index is 6, the seventh in dealt order, so
    // this has to run before the hand is sorted.
    if (isHighestBidder && game && game->trumpCardType == KVCardType::SEVENTH) {
        seventhCardIndex = static_cast<int>(n) - 2;
        seventhCard = distributedCards[n - 2];
        game->trumpCardType = seventhCard->CardType;
        hasSeventhCard = true;
        return;
    }
    hasSeventhCard = false;
}

// Returns null for a missing pool, a position past the revealed views or an empty entry, so
// callers can loop over the whole hand and test only the result.
KVCardVisualMP* KVPlayerMP::ViewAt(std::size_t k) const {
    if (!cardPool || k >= cardPool->RevealedCards.size()) return nullptr;
    return cardPool->RevealedCards[k].get();
}

namespace {

bool IsHiddenSeventh(const KVCardVisualMP& view, bool isTrumpRevealed, bool isSeventhCardTrump,
                     const std::optional<mg::common::ICard>& seventh) {
    // The card counts as hidden only while the trump is the seventh card and still unrevealed. It
    // is found by suit and value, not by position, so sorting the hand does not matter.
    if (isTrumpRevealed || !isSeventhCardTrump || !seventh) return false;
    const CardRef card = KVCardConverter::IcardToKVCard(seventh);
    return view.cardType == card->CardType && view.cardValue == card->Value;
}

}  // namespace

void KVPlayerMP::SetPlayingCardState(const mg::common::STurnInformation& turn, const Cards& table) {
    // Cards are opened only on the device whose player is next; the other seats have nothing to
    // enable.
    if (turn.nextPlayerPid.empty() || turn.nextPlayerPid != myPid || !IsDeviceSeat()) return;
    OpenHandForTurn(KVCardConverter::IcardListToKVCardList(table), turn.isTrumpRevealed, turn.isSeventhCardTrump,
                    turn.seventhCard);
}

void KVPlayerMP::OpenHandForTurn(const CardList& tableCards, bool isTrumpRevealed, bool isSeventhCardTrump,
                                 const std::optional<mg::common::ICard>& seventh) {
    // Resets each view first, because the follow-suit branch of SetCardState only disables cards.
    // Without this, cards locked in the last trick would stay locked.
    for (std::size_t k = 0; k < distributedCards.size(); ++k)
        if (KVCardVisualMP* view = ViewAt(k))
            view->SetDisabled(IsHiddenSeventh(*view, isTrumpRevealed, isSeventhCardTrump, seventh));
    SetCardState(tableCards, isTrumpRevealed, isSeventhCardTrump, seventh);
}

void KVPlayerMP::SetCardState(const CardList& tableCards, bool isTrumpRevealed, bool isSeventhCardTrump,
                              const std::optional<mg::common::ICard>& seventh) {
    auto everyButSeventh = [&] {
        for (std::size_t k = 0; k < distributedCards.size(); ++k)
            if (KVCardVisualMP* view = ViewAt(k))
                view->SetDisabled(IsHiddenSeventh(*view, isTrumpRevealed, isSeventhCardTrump, seventh));
    };
    // Nothing has been led, so any card may be played except a hidden seventh.
    if (tableCards.empty() || !tableCards.front()) {
        everyButSeventh();
        return;
    }
    const KVCardMP& led = *tableCards.front();
    // With no card of the led suit the player is free to choose, again except for a hidden
    // seventh.
    if (!HasPlayableCard(led)) {
        everyButSeventh();
        return;
    }
    // The led suit must be followed. If a heart was led and the hand is spade, heart, heart, club,
    // positions 0 and 3 are disabled; the rest keep the state they had on entry.
    for (int k : GetNonPlayableCardIndexList(led))
        if (KVCardVisualMP* view = ViewAt(static_cast<std::size_t>(k))) view->SetDisabled(true);
}

std::vector<int> KVPlayerMP::GetNonPlayableCardIndexList(const KVCardMP& ledCard) const {
    std::vector<int> out;
    for (std::size_t k = 0; k < distributedCards.size(); ++k)
        if (distributedCards[k] && distributedCards[k]->CardType != ledCard.CardType)
            out.push_back(static_cast<int>(k));
    return out;
}

bool KVPlayerMP::HasPlayableCard(const KVCardMP& ledCard) const {
    for (const auto& card : distributedCards)
        if (card && card->CardType == ledCard.CardType) return true;
    return false;
}

std::vector<int> KVPlayerMP::GetTrumpCardIndexList(KVCardType suit) const {
    std::vector<int> out;
    for (std::size_t k = 0; k < distributedCards.size(); ++k)
        if (distributedCards[k] && distributedCards[k]->CardType == suit) out.push_back(static_cast<int>(k));
    return out;
}

void KVPlayerMP::ApplyTrumpOnlyLimit() {
    if (!game) return;
    const std::vector<int> trumps = GetTrumpCardIndexList(game->trumpCardType);
    // With no trump in hand the limit does not apply and the views keep their state. Otherwise the
    // loop sets each view both ways, enabling trumps as well as disabling the other suits.
    if (trumps.empty()) return;
    for (std::size_t k = 0; k < distributedCards.size(); ++k)
        if (KVCardVisualMP* view = ViewAt(k)) view->SetDisabled(distributedCards[k]->CardType != game->trumpCardType);
}

void KVPlayerMP::SetSeventhCardState(bool) {
    // The lock holds only until the trump is shown. The loop writes to each view, so it also
    // enables the cards other than the seventh; the bool argument has no effect.
    const bool hidden = game && !game->hasTrumpShown && hasSeventhCard;
    for (std::size_t k = 0; k < distributedCards.size(); ++k)
        if (KVCardVisualMP* view = ViewAt(k)) view->SetDisabled(hidden && static_cast<int>(k) == seventhCardIndex);
}

void KVPlayerMP::DisableClientCards() {
    if (!cardPool) return;
    // Walks the revealed views instead of the hand, so views beyond the length of distributedCards
    // are disabled too.
    for (auto& view : cardPool->RevealedCards)
        if (view) view->SetDisabled(true);
}

// --- Bidding

void KVPlayerMP::CallAudio(int bid) {
    auto* sounds = Korvel::KorvelSounds::instance.get();
    auto* audio = Korvel::AudioManager::instance.get();
    if (!sounds || !audio) return;
    // A bid the clips do not cover (above the highest call) plays nothing.
    const int clip = bid - Korvel::KorvelSounds::kLowestBid;
    // The lowest bid plays the first clip and a bid two above it the third. A bid below the lowest
    // gives a negative index and is silent as well.
    if (clip < 0 || clip >= static_cast<int>(sounds->Calls.size())) return;
    audio->PlayAudioClip(sounds->Calls[static_cast<std::size_t>(clip)], 1);
}

void KVPlayerMP::PassAudio() {
    auto* sounds = Korvel::KorvelSounds::instance.get();
    auto* audio = Korvel::AudioManager::instance.get();
    if (sounds && audio) audio->PlayAudioClip(sounds->PASS);
}

void KVPlayerMP::PlayerAvatarLoaderInBid(const mg::common::SBidWar& msg, float seconds) {
    if (msg.nextPlayerPid.empty() || msg.nextPlayerPid != myPid) return;
    // The empty action means that nothing of this seat runs when the bid time is up. ShowBid and
    // UnSetPlayerAvatarLoader stop the ring once the bid arrives.
    if (AvatarLoaderMp) AvatarLoaderMp->StartAvatarLoading(seconds, {});
    if (auto* particles = Korvel::KorvelParticalController::Get()) particles->PlayTimeBurstMP(indexInPlayerPool);
    if (game) game->ResetHighestBidderInfoInUI();
}

void KVPlayerMP::UnSetPlayerAvatarLoader(const mg::common::SBidSelected& msg) {
    if (msg.playerPid.empty() || msg.playerPid != myPid) return;
    if (AvatarLoaderMp) AvatarLoaderMp->StopAvatarLoading();
}

void KVPlayerMP::ShowBid(const mg::common::SBidSelected& msg) {
    if (msg.playerPid.empty() || msg.playerPid != myPid) return;
    IKVTableHud* hud = Hud();
    // Bids make no sound while the reconnect panel is up. A missing HUD counts as no panel, so the
    // sound plays.
    if (!hud || !hud->IsReconnectPanelActive()) {
        if (msg.bidValue >= Korvel::KorvelSounds::kLowestBid)
            CallAudio(msg.bidValue);
        else
            PassAudio();
    }
    if (AvatarLoaderMp) {
        AvatarLoaderMp->SetBid(msg.bidValue);
        AvatarLoaderMp->StopAvatarLoading();
    }
    // The panel hears of passes too, with the value as it came in the message.
    if (auto* panel = IKVBidPanel::Get())
        panel->SetLastHighestBidderInfo(username, msg.bidValue, indexInPlayerPool, profilePicUrl);
    // Ends the burst that PlayerAvatarLoaderInBid started for the turn.
    StopTimeBurst();
}

void KVPlayerMP::SetHighestBidder(const mg::common::SBidWinnerAck& msg) {
    if (msg.winnerPid.empty() || msg.winnerPid != myPid) return;
    // The shared fields are written by the winner's seat alone, so the other seats can find the
    // bidder through game->highestBidder, as MarriageRevealed does.
    if (game) {
        game->highestBidder = indexInPlayerPool;
        game->highestBidderPid = msg.winnerPid;
        game->highestBid = msg.winnerBidValue;
        if (auto* keeper = game->ScoreKeeper())
            keeper->SetHighestBidderInUI(BidderLabel(indexInPlayerPool, username, "You"), msg.winnerBidValue);
    }
    // OnCardsSet reads this flag to decide whether this seat holds the seventh card as trump.
    isHighestBidder = true;
    if (AvatarLoaderMp) AvatarLoaderMp->SetHighestBidValue(msg.winnerBidValue);
}

// --- Trump choice

void KVPlayerMP::OnPassHideTrumpPanel(const mg::common::STrumpAck& msg) {
    // Handles the answer "NONE", for which TrumpOfAck has no suit and OnTrumpSelect therefore
    // places no card. The trump card is placed face down without a suit.
    if (msg.playerPid.empty() || msg.playerPid != myPid || msg.trumpSelected != "NONE") return;
    if (game) game->AssignTrumpCard(KVCardType::NONE);
    if (auto* hud = Hud()) hud->HideTrumpPanel();
}

namespace {

std::optional<KVCardType> TrumpOfAck(const std::string& name) {
    if (name == "SPADE") return KVCardType::SPADE;
    if (name == "DIAMOND") return KVCardType::DIAMOND;
    if (name == "CLUB") return KVCardType::CLUB;
    if (name == "HEART") return KVCardType::HEART;
    if (name == "SEVENTH") return KVCardType::SEVENTH;
    // "JOKER" is a real choice with no suit, so it returns NONE and a card is placed. An unknown
    // name returns an empty optional, which places nothing.
    if (name == "JOKER") return KVCardType::NONE;
    return std::nullopt;
}

}  // namespace

void KVPlayerMP::OnTrumpSelect(const mg::common::STrumpAck& msg) {
    StopTimeBurst();
    if (msg.isSeventhTrump) {
        if (auto* vibration = Korvel::VibrationSystem::instance.get())
            vibration->Vibrate(Korvel::VibrationSystem::DurationType::MEDIUM);
        if (auto* hud = Hud()) hud->AnnounceSeventhCard([] {});
    }
    // The trump concerns the whole table, so there is no pid test. The optional is tested by
    // itself, since a contained NONE is still a valid choice.
    if (const auto trump = TrumpOfAck(msg.trumpSelected); trump && game) game->AssignTrumpCard(*trump);
}

// --- Challenges

void KVPlayerMP::EnableChallengePanel(const mg::common::SChallengeType& msg) {
    if (game) game->DisableEmojiPanel();
    if (auto* hud = Hud()) hud->SetChallengePanel(msg.scoring, indexInPlayerPool);
}

void KVPlayerMP::DisableChallengePanel() {
    if (auto* hud = Hud()) hud->DisableChallengePanel(true);
}

void KVPlayerMP::OnGameChallengeUpdateUI(const mg::common::SDeclareChallenge& msg) {
    if (!msg.pid.empty() && msg.pid == myPid) {
        IKVScoreKeeper* keeper = game ? game->ScoreKeeper() : nullptr;
        std::string kind = "None";
        // 2 is a double, 3 a single hand and 4 a redouble. The bool overload separates double from
        // redouble, and the one without it names the single-hand player. Any other value names no
        // challenger, but its score is still shown.
        switch (msg.scoring) {
            case 4:
                if (keeper) keeper->SetChallengerPid(msg.pid, false);
                kind = "re_double";
                break;
            case 3:
                if (keeper) keeper->SetChallengerPid(msg.pid);
                kind = "single";
                break;
            case 2:
                if (keeper) keeper->SetChallengerPid(msg.pid, true);
                kind = "double";
                break;
            default:
                break;
        }
        IKVTableHud* hud = Hud();
        if (hud) hud->SetGlowInAvatar(indexInPlayerPool, true);
        if (keeper) keeper->SetChallengeInUI(msg.scoring, KorvelGameRoom::roomInstanceID);
        if (hud) hud->DisableChallengePanel(true);
        // A single-hand player takes over as highest bidder, with 28 shown as the bid, and the
        // trump's eye object is hidden.
        if (msg.scoring == 3) {
            isHighestBidder = true;
            if (game) {
                game->highestBidder = indexInPlayerPool;
                if (keeper) keeper->SetHighestBidderInUI(BidderLabel(indexInPlayerPool, username, "You"), 28);
                if (game->eyeTrumpObj) game->eyeTrumpObj->SetActive(false);
            }
            if (AvatarLoaderMp) AvatarLoaderMp->SetHighestBidValue(28);
        }
        // Counted only on the challenger's own device; otherwise each device at the table would
        // count the same challenge.
        if (IsDeviceSeat())
            if (auto* stats = QZ::StatsController::GetInstance())
                stats->Count("gameplay", game ? game->leadNo : 1, "challenge", "", kind, "",
                             KorvelGameRoom::roomInstanceID, false);
    }
    // Outside the pid test, so the score is stored even when the challenger's pid matches no seat.
    if (game) game->challengeScore = msg.scoring;
}

// --- The pair

void KVPlayerMP::MarriageRevealed(const mg::common::SMarriageInfo& msg) {
    // Only the highest bidder's seat goes on, so the panels are filled once per message.
    if (msg.highestBidderPid.empty() || msg.highestBidderPid != myPid) return;
    // The bid drops when the pair belongs to the bidder or the bidder's partner and rises when the
    // other team has it. With the bidder at local seat 1, a pair at seat 3 gives "Bid Reduced to".
    const bool bidderTeam = msg.marriagePid == myPid || msg.marriagePid == partnerPid;
    const std::string bidText = (bidderTeam ? "Bid Reduced to " : "Bid Increased to ") + std::to_string(msg.newBidAmt);
    int holder = -1;
    const int seats = game ? game->SeatCount() : 0;
    for (int i = 0; i < seats; ++i)
        if (const KVPlayerMP* seat = SeatAt(i); seat && !seat->myPid.empty() && seat->myPid == msg.marriagePid) {
            holder = seat->indexInPlayerPool;
            break;
        }
    // Here the view is the device's, not the bidder's: local seats 0 and 2 are its own team.
    const std::string teamText = holder == 0 || holder == 2 ? "Your Team has Marriage" : "Opponent Team has Marriage";
    if (IKVTableHud* hud = Hud()) {
        hud->ShowMarriageIcon(holder);
        hud->UpdateMarriagePanelStatus(teamText, bidText);
    }
    std::string label = "YOU";
    if (indexInPlayerPool != 0) {
        const KVPlayerMP* bidder = game ? SeatAt(game->highestBidder) : nullptr;
        // The 1 forces the name branch of BidderLabel, as the device's own seat already has its
        // label "YOU".
        label = BidderLabel(1, bidder ? bidder->username : std::string{}, "YOU");
    }
    if (auto* keeper = game ? game->ScoreKeeper() : nullptr) keeper->SetHighestBidderInUI(label, msg.newBidAmt);
    if (AvatarLoaderMp) AvatarLoaderMp->SetHighestBidValue(msg.newBidAmt);
}

// --- The thinking ring

void KVPlayerMP::SetPlayerAvatarLoader(const mg::common::STimerMsg& msg) {
    // The device's own seat is left out; this ring shows the other players thinking.
    if (msg.pid.empty() || msg.pid != myPid || IsDeviceSeat()) return;
    if (msg.showTimer) {
        // Milliseconds become seconds: 15000 gives 15.
        const float seconds = static_cast<float>(msg.timeInMS / 1000);
        // The callback gets its own copy of the text's handle and tests it, so it depends neither
        // on this seat nor on the text still being there.
        engine::Handle<engine::Text> label = thinkingTxt;
        if (AvatarLoaderMp)
            AvatarLoaderMp->StartAvatarLoading(seconds, [label] {
                if (label) label->gameObject()->SetActive(false);
            });
        if (thinkingTxt) {
            thinkingTxt->SetText("Thinking...");
            thinkingTxt->gameObject()->SetActive(true);
        }
        return;
    }
    if (AvatarLoaderMp) AvatarLoaderMp->StopAvatarLoading();
    // Stopping early hides the text directly instead of relying on the countdown's callback.
    if (thinkingTxt) thinkingTxt->gameObject()->SetActive(false);
}

}  // namespace KorvelMP
