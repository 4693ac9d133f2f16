/*
 * Runs a deal on the table, from the shuffle through two waves of four cards a seat to the
 * clearing at its end, and lays out a whole hand at once after a reconnection. Each deal cuts the
 * flat list `cards` into blocks by local seat, gives them to the seats, then starts a routine that
 * reveals and places them through the seats' card pools; its callback sorts the device's hand. The
 * first wave has to come first, because the second reads on in the list Init stored. Dealer, card
 * points and own global seat live in GameManagerMP, with fallbacks when there is none.
 */
#include "online/match/KVGameMP.h"

#include <algorithm>
#include <utility>

#include "app/chat/KVEmojiPanel.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/core/Bind.h"
#include "engine/tween/Tweens.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/cards/KVShuffleAnimMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/model/KVCardConverter.h"
#include "online/model/KVUtilityMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"

namespace KorvelMP {

namespace {

// Seconds between a finished step and its acknowledgement, for the second wave and the deal's end.
// The first wave's acknowledgement goes out without this wait.
constexpr float kAckDelay = 1;
constexpr float kShuffleOutSeconds = 0.1f;
constexpr float kDealWait = 0.5f;
// Anchored positions, so they count from the trump card's parent: the reveal takes the card from y
// -7 to y 55 and back.
constexpr engine::Vector2 kTrumpRest{0, -7};
constexpr engine::Vector2 kTrumpShown{0, 55};
constexpr engine::Vector3 kTrumpRestScale{0.55f, 0.55f, 1};
constexpr engine::Vector3 kTrumpShownScale{1.25f, 1.25f, 1};
constexpr float kTrumpPopSeconds = 0.25f;
constexpr float kTrumpHoldSeconds = 2;

void SendAck(const char* ack) {
    KorvelGameControllerMP::Get().SendGameAckMsg(ack);
}

// Compares suit and value, not identity, because a view and a card record are separate objects.
// Two placeholders would therefore count as the same card.
bool SameCard(const KVCardVisualMP& view, const KVCardMP& card) {
    return view.cardType == card.CardType && view.cardValue == card.Value;
}

// The seventh card the bid winner keeps hidden: face down, greyed, its overlay tappable to no effect.
void KeepSeventhHidden(KVCardVisualMP& view) {
    view.SetDisabled(true, [] {});
    if (view.m_DisabledOverlay)
        if (auto* button = view.m_DisabledOverlay->GetComponent<engine::Button>()) button->SetInteractable(true);
}

}  // namespace

// The trump state is installed as one shared pointer into this object, so it must be taken back
// before the object goes.
void KVGameMP::Awake() {
    instance.Claim(this);
    IKVTrumpState::Install(&trumpState_);
}

void KVGameMP::OnDestroy() {
    instance.Release(this);
    // Cleared only while it still points here, so a table that has installed its own state in the
    // meantime keeps it.
    if (IKVTrumpState::Get() == &trumpState_) IKVTrumpState::Install(nullptr);
}

void KVGameMP::OnEnable() {
    // The flag keeps a repeated enable from subscribing twice, which would leave the first turn
    // subscription with no stored id to remove it by.
    if (subscribed_) return;
    subscribed_ = true;
    // Only the next player's pid is kept from a turn; the two card lists that come with it are
    // ignored.
    turnInfo_ = KorvelGameRoom::OnSTurnInformationEvent.Add(
        engine::Bind(this, [](KVGameMP* self, const mg::common::STurnInformation& turn, const KorvelGameRoom::Cards&,
                              const KorvelGameRoom::Cards&) { self->playerPid = turn.nextPlayerPid; }));
    SubscribeRestore();
}

void KVGameMP::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    KorvelGameRoom::OnSTurnInformationEvent.Remove(turnInfo_);
    // Each entry undoes one subscription. Clearing the list afterwards keeps the next disable from
    // running the same entries again.
    for (auto& unsubscribe : restoreSubs_) unsubscribe();
    restoreSubs_.clear();
}

// Null stands both for an index out of range and for a seat whose handle holds nothing, so callers
// need a single check.
KVPlayerMP* KVGameMP::SeatAt(int index) const {
    if (index < 0 || index >= static_cast<int>(players.size())) return nullptr;
    return players[static_cast<std::size_t>(index)].get();
}

AvatarUIMP* KVGameMP::AvatarAt(int index) const {
    if (index < 0 || index >= static_cast<int>(avatars.size())) return nullptr;
    return avatars[static_cast<std::size_t>(index)].get();
}

// The value goes to the manager, not to this class's own `dealerIndex`, which DoShuffle refreshes
// from there at the next deal. Without a manager the call does nothing.
void KVGameMP::SetDealerIndex(int localIndex) {
    if (auto* manager = GameManagerMP::Instance.get()) manager->dealerIndex = localIndex;
}

namespace {
// Without a manager the dealer is taken to be local seat 0. The result is null when that seat or
// its pool is missing, and both getters below then return an empty handle.
KVCardPoolMP* DealerPool(const KVGameMP& game) {
    const auto* manager = GameManagerMP::Instance.get();
    KVPlayerMP* seat = game.SeatAt(manager ? manager->dealerIndex : 0);
    return seat ? seat->cardPool.get() : nullptr;
}
}  // namespace

engine::Handle<engine::Transform> KVGameMP::GetDealerCardParent() const {
    auto* pool = DealerPool(*this);
    return pool ? pool->pRect : engine::Handle<engine::Transform>{};
}

engine::Handle<engine::Transform> KVGameMP::GetDealerCardPivot() const {
    auto* pool = DealerPool(*this);
    return pool ? pool->dealingPivot : engine::Handle<engine::Transform>{};
}

const CardList& KVGameMP::SecondSetOfCards() const {
    // The function returns a reference, so the empty fallback has to outlive the call; hence the
    // static.
    static const CardList none;
    const auto* manager = GameManagerMP::Instance.get();
    return manager ? manager->secondSetOfCards : none;
}

// --- The first wave

void KVGameMP::Init(CardList deck, int _gameStarterIndex, std::function<void()> callback) {
    gameStarterIndex = _gameStarterIndex;
    // The deck is stored before the shuffle starts, because DistributeCards reads it only when the
    // shuffle reports that it is done.
    cards = std::move(deck);
    if (kvuiManagerMp) kvuiManagerMp->SetLastHandBtnState(false);
    DisableEmojiPanel();
    DoShuffle(engine::Bind(this, [callback = std::move(callback)](KVGameMP* self) {
        // The seats receive their cards first, since the routine started next can only reveal what
        // already waits in their pools.
        self->DistributeCards();
        self->StartRoutine(self->DistributeCardInUI(engine::Bind(self,
                                                                 [callback](KVGameMP* me) {
                                                                     // Runs once the cards have been dealt out: the hand
                                                                     // is sorted, the acknowledgement sent and the bid
                                                                     // holder shown, and only then does the caller's
                                                                     // callback run.
                                                                     if (KVPlayerMP* device = me->SeatAt(0)) {
                                                                         device->SortAndPopulateIndividualCardsLists();
                                                                         device->SyncCardsWithUI(true, {});
                                                                     }
                                                                     SendAck("FirstFourCardDistribution");
                                                                     if (me->kvuiManagerMp)
                                                                         me->kvuiManagerMp->SetPlayerBideHolderState(
                                                                             true);
                                                                     if (callback) callback();
                                                                 }),
                                                    true));
    }));
}

void KVGameMP::DoShuffle(std::function<void()> done) {
    const auto* manager = GameManagerMP::Instance.get();
    dealerIndex = manager ? manager->dealerIndex : 0;
    ::KVShuffleAnimMP* shuffle = Shuffler.get();
    // With no shuffle animation in the scene the deal goes on at once; returning without calling
    // `done` would leave the table undealt.
    if (!shuffle) {
        if (done) done();
        return;
    }
    KVPlayerMP* dealer = SeatAt(dealerIndex);
    // Moves the shuffle onto the dealer's pivot and zeroes its local offset and rotation, so it
    // plays at the dealer's seat. Without a pivot it plays where it stands.
    if (dealer && dealer->cardPool && dealer->cardPool->dealingPivot) {
        shuffle->transform()->SetParent(dealer->cardPool->dealingPivot.get(), false);
        shuffle->transform()->SetLocalPosition({0, 0, 0});
        shuffle->transform()->SetLocalRotation(0);
    }
    shuffle->gameObject()->SetActive(true);
    engine::Handle<::KVShuffleAnimMP> view = shuffle;
    // The shrinking and `done` start together, so the deal does not wait for the 0.1 s. The handle
    // is checked because the view may be gone by the time the shuffle ends.
    shuffle->StartShuffle([view, done = std::move(done)] {
        if (view) engine::tween::Scale(view->transform(), engine::Vector3{0, 0, 0}, kShuffleOutSeconds);
        if (done) done();
    });
}

void KVGameMP::DistributeCards() {
    for (int i = 0; i < SeatCount(); ++i) {
        KVPlayerMP* seat = SeatAt(i);
        if (!seat) continue;
        // Seat i takes the four entries from i * 4, so seat 2 gets 8 to 11. With a list of only 6
        // cards, seat 1 would get entries 4 and 5, and seats 2 and 3 would be skipped.
        const std::size_t from = static_cast<std::size_t>(i * DISTRIBUTION_PER_PLAYER);
        if (from >= cards.size()) continue;
        const std::size_t to = std::min(cards.size(), from + DISTRIBUTION_PER_PLAYER);
        CardList wave(cards.begin() + static_cast<std::ptrdiff_t>(from),
                      cards.begin() + static_cast<std::ptrdiff_t>(to));
        seat->SetCards(wave);
        seat->AddCards(wave, false, true);
    }
}

engine::Routine KVGameMP::DistributeCardInUI(std::function<void()> callback, bool shouldFlip) {
    co_await engine::WaitForSeconds(kDealWait);
    // Read once before the loop, so the sound setting stays the same for the whole deal even if
    // the reconnect panel closes midway.
    const bool reconnecting = kvuiManagerMp && kvuiManagerMp->IsReconnectPanelActive();
    const auto* manager = GameManagerMP::Instance.get();
    for (int k = 0; k < SeatCount(); ++k) {
        // k counts global seats and l is the same seat seen from this device. With own global seat
        // 1, k = 0, 1, 2, 3 gives l = 3, 0, 1, 2, so the deal goes round in global order.
        const int l = manager ? manager->GetConvertedLocalIndex(k) : k;
        KVPlayerMP* seat = SeatAt(l);
        KVPlayerMP* atK = SeatAt(k);
        KVCardPoolMP* pool = seat ? seat->cardPool.get() : nullptr;
        if (pool) pool->RevealAllCardsFromQueue(true);
        const float reveal = atK && atK->cardPool ? atK->cardPool->RevealDuration() : 0.0f;
        co_await engine::WaitForSeconds(reveal);
        // Looked up again after the wait, because the seat or its pool may have gone while the
        // routine was suspended.
        seat = SeatAt(l);
        pool = seat ? seat->cardPool.get() : nullptr;
        if (!pool) continue;
        const bool sound = atK && atK->indexInPlayerPool == 0 && !reconnecting;
        pool->UpdateRevealedCardPosition(sound, {}, true);
        // Only the device's own cards turn face up. With a seventh card they stay face down here,
        // and SecondWaveDealt turns them so that it can leave that one hidden.
        if (l == 0 && shouldFlip && !seat->hasSeventhCard)
            for (auto& view : pool->RevealedCards)
                if (view) view->FlipToFront(0);
    }
    KVPlayerMP* first = SeatAt(0);
    // Waits for the length of a position move before the callback, which sorts the hand and would
    // otherwise rearrange cards still on their way.
    co_await engine::WaitForSeconds(first && first->cardPool ? first->cardPool->UpdatePosMoveDuration() : 0.0f);
    if (callback) callback();
}

// --- The second wave

void KVGameMP::SecondWaveCardDistributionFunc(const CardList&, std::function<void()> callback) {
    // The card list passed in is not read: this wave is cut from the deck that Init stored.
    DisableEmojiPanel();
    SecondWaveCardDistribution(std::move(callback));
}

void KVGameMP::DistributeMoreCards() {
    for (int b = 0; b < SeatCount(); ++b) {
        KVPlayerMP* seat = SeatAt(b);
        if (!seat) continue;
        // The second wave starts after the first wave's 4 * 4 = 16 entries, so seat 1 gets 20 to
        // 23. A deck of 16 cards or fewer gives no seat anything here.
        const std::size_t from = static_cast<std::size_t>(4 * DISTRIBUTION_PER_PLAYER + b * DISTRIBUTION_PER_PLAYER);
        if (from >= cards.size()) continue;
        const std::size_t to = std::min(cards.size(), from + DISTRIBUTION_PER_PLAYER);
        CardList wave(cards.begin() + static_cast<std::ptrdiff_t>(from),
                      cards.begin() + static_cast<std::ptrdiff_t>(to));
        if (seat->cardPool) seat->cardPool->RemoveListenersFromCards();
        seat->SetCards(wave);
        seat->AddCards(wave, b == 0, true);
    }
    KVPlayerMP* device = SeatAt(0);
    // Entry 6 is the seventh card in dealing order, so it is picked here, before SecondWaveDealt
    // has the hand sorted. With six cards or fewer it is null.
    seventhCard = device && device->distributedCards.size() > 6 ? device->distributedCards[6] : CardRef{};
}

void KVGameMP::SecondWaveCardDistribution(std::function<void()> callback) {
    // The seats take their cards before the routine is created, in the same order as in the first
    // wave.
    DistributeMoreCards();
    StartRoutine(DistributeCardInUI(
        engine::Bind(this, [callback = std::move(callback)](KVGameMP* self) { self->SecondWaveDealt(callback); }),
        true));
}

void KVGameMP::SecondWaveDealt(std::function<void()> callback) {
    KVPlayerMP* device = SeatAt(0);
    KVCardPoolMP* pool = device ? device->cardPool.get() : nullptr;
    const bool seventh = device && device->hasSeventhCard;
    if (seventh && pool) {
        // Starts at 4 to leave the first wave's four views as they are. Of the later ones, the
        // view matching the seventh card stays covered and the others turn face up.
        for (std::size_t i = 4; i < pool->RevealedCards.size(); ++i) {
            KVCardVisualMP* view = pool->RevealedCards[i].get();
            if (!view) continue;
            if (seventhCard && SameCard(*view, *seventhCard)) {
                KeepSeventhHidden(*view);
            } else {
                view->FlipToFront(0);
            }
        }
    }
    if (device) {
        device->SortAndPopulateIndividualCardsLists();
        device->SyncCardsWithUI(true, {});
    }
    if (seventh && seventhCard && kvuiManagerMp) {
        // The callback may run later, so it holds its own copy of the card and a handle to the
        // seat. It searches the list when it runs, so the stored index fits the order the hand has
        // by then.
        const CardRef card = seventhCard;
        engine::Handle<KVPlayerMP> seat = device;
        kvuiManagerMp->SetSeventhCardInPanel(card->Value, card->CardType, [seat, card] {
            if (!seat) return;
            for (std::size_t i = 0; i < seat->distributedCards.size(); ++i)
                if (seat->distributedCards[i] == card) seat->seventhCardIndex = static_cast<int>(i);
        });
    }
    // Comes after the sort and sync above, because the card objects are collected in the child
    // order of the seat's holder.
    RebuildDeviceCardObjects();
    StartRoutine(DelayedAction(kAckDelay, [] { SendAck("LastFourCardDistribution"); }));
    // Hides the views still active in the builder's list, the same sweep that HideReturnedCards
    // offers to callers.
    if (kvCardBuilderMp)
        for (auto& view : kvCardBuilderMp->AllCards)
            if (view && view->gameObject()->activeSelf()) view->gameObject()->SetActive(false);
    if (callback) callback();
}

void KVGameMP::RebuildDeviceCardObjects() {
    if (KVPlayerMP* device = SeatAt(0)) device->RebuildCardObjectsFromHolder();
}

void KVGameMP::RedealOnReconnection(const std::vector<mg::common::ICard>& hand,
                                    const std::vector<std::int32_t>& cardsInHandCount,
                                    const std::vector<std::string>& playedCardPids, const std::string& bidWinPid,
                                    bool isSeventhCardTrump, bool isTrumpRevealed,
                                    const std::optional<mg::common::ICard>& seventh, std::function<void()> action) {
    auto* manager = GameManagerMP::Instance.get();
    // Without a manager no cards are dealt, but `action` still runs, so a caller waiting on it can
    // go on.
    if (!manager) {
        if (action) action();
        return;
    }
    manager->DistributedCardsOnReconnection(hand, cardsInHandCount, playedCardPids, bidWinPid, isSeventhCardTrump,
                                            isTrumpRevealed, seventh, std::move(action));
}

void KVGameMP::HideShuffler() {
    if (Shuffler) Shuffler->gameObject()->SetActive(false);
}

engine::Handle<engine::Transform> KVGameMP::PlayedCardPosition(int local) const {
    // A bad index and an unset position both give an empty handle, so callers must test the result
    // before using it.
    if (local < 0 || local >= static_cast<int>(playedCardPositions.size()) || !playedCardPositions[local]) return {};
    return engine::Handle<engine::Transform>(playedCardPositions[local]->transform());
}

// --- The re-deal after a reconnection

void KVGameMP::ReInit(CardList deck, int clientCardCount, const std::vector<std::int32_t>&,
                      const std::vector<std::string>&, const std::string& bidWinPid, bool isSeventhCardTrump,
                      bool isTrumpRevealed, const std::optional<mg::common::ICard>& seventh,
                      std::function<void()> action) {
    cards.clear();
    cards = std::move(deck);
    // Each seat gets as many cards as the device holds, and a negative count becomes 0. With 5
    // cards, seat 0 takes entries 0 to 4 and seat 2 takes 10 to 14.
    const std::size_t perSeat = static_cast<std::size_t>(std::max(clientCardCount, 0));
    for (int i = 0; i < SeatCount(); ++i) {
        KVPlayerMP* seat = SeatAt(i);
        if (!seat) continue;
        // Both ends are clamped to the list, so a short deck yields an empty slice. Unlike in the
        // two waves, the seat is not skipped then but is still given that empty hand.
        const std::size_t from = std::min(cards.size(), static_cast<std::size_t>(i) * perSeat);
        const std::size_t to = std::min(cards.size(), from + perSeat);
        CardList slice(cards.begin() + static_cast<std::ptrdiff_t>(from),
                       cards.begin() + static_cast<std::ptrdiff_t>(to));
        // The device's hand goes out in the order it is sorted into once laid out, so the sort moves no card
        // (every card redrawn a frame later); a hand with a card of no suit keeps its order for the sort to drop.
        if (i == 0)
            if (CardList ordered = KVUtilityMP::HandOrder(slice); ordered.size() == slice.size())
                slice = std::move(ordered);
        seat->SetCards(slice);
        seat->AddCards(slice, false, false);
    }
    // `action` is handed to the sync of the device's hand. With no device seat there is nothing to
    // sync, so it runs directly.
    auto laidOut = engine::Bind(this, [action = std::move(action)](KVGameMP* self) {
        KVPlayerMP* device = self->SeatAt(0);
        if (!device) {
            if (action) action();
            return;
        }
        device->SortAndPopulateIndividualCardsLists();
        device->SyncCardsWithUI(false, action);
        self->RebuildDeviceCardObjects();
    });
    StartRoutine(
        DistributeCardInUIForRec(bidWinPid, isSeventhCardTrump, isTrumpRevealed, seventh, std::move(laidOut), 0, true));
}

// The strings and the seventh card are taken by value because the routine goes on after its caller
// has returned, when references to the caller's arguments could dangle.
engine::Routine KVGameMP::DistributeCardInUIForRec(std::string bidWinPid, bool isSeventhCardTrump, bool isTrumpRevealed,
                                                   std::optional<mg::common::ICard> seventh,
                                                   std::function<void()> _callback, float delay, bool _shouldFlip) {
    // Without a delay the cards are placed at once: a wait of 0 s would still draw a frame of them in the
    // dealer's pile.
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    const auto* manager = GameManagerMP::Instance.get();
    const CardRef hidden = seventh ? KVCardConverter::IcardToKVCard(seventh) : CardRef{};
    const auto local = [manager](int k) { return manager ? manager->GetConvertedLocalIndex(k) : k; };
    // Every seat's cards go straight to their spots in the hand, in one frame: never drawn in the dealer's or a
    // seat's pile on the way.
    for (int k = 0; k < SeatCount(); ++k) {
        const int l = local(k);
        KVPlayerMP* seat = SeatAt(l);
        KVCardPoolMP* pool = seat ? seat->cardPool.get() : nullptr;
        if (!pool) continue;
        pool->RevealAllCardsFromQueue(false);
        pool->PlaceRevealedCards();
        if (l != 0 || !_shouldFlip) continue;
        if (isSeventhCardTrump && !seventh) continue;  // nothing to tell the hidden card by
        // A card stays covered only while the seventh card is the trump, is not yet revealed and
        // belongs to this device's player as bid winner. If the trump is out or another player won
        // the bid, the whole hand turns face up.
        const bool keepHidden = isSeventhCardTrump && !isTrumpRevealed && bidWinPid == KorvelGameControllerMP::GetPid();
        for (auto& view : pool->RevealedCards) {
            if (!view) continue;
            if (keepHidden && hidden && SameCard(*view, *hidden))
                KeepSeventhHidden(*view);
            else
                view->FlipToFront(0);
        }
    }
    // One frame is drawn with the hand as placed before the callback sorts it, which is why ReInit
    // puts the slice in order beforehand.
    co_await engine::NextFrame();
    if (_callback) _callback();
}

// --- The deal's end

void KVGameMP::ResetOnMatchEnd(std::function<void()> callback) {
    DisableEmojiPanel();
    ResetCard({}, true);
    // The acknowledgement's delay starts only after the lists are cleared and the caller's
    // callback has run.
    ReSetListAndUI(engine::Bind(this, [callback = std::move(callback)](KVGameMP* self) {
        if (callback) callback();
        self->StartRoutine(self->DelayedAction(kAckDelay, [] { SendAck("MatchWinnerAck"); }));
    }));
}

void KVGameMP::ResetCard(std::function<void()> callback, bool anim) {
    // The return animations are started but not awaited, so the callback below does not mean that
    // the cards have arrived.
    for (int i = 0; i < SeatCount(); ++i)
        if (KVPlayerMP* seat = SeatAt(i); seat && seat->cardPool)
            seat->cardPool->StartRoutine(seat->cardPool->ResetAnimations({}, anim));
    if (callback) callback();
}

void KVGameMP::ReSetListAndUI(std::function<void()> callback) {
    if (kvCardBuilderMp) kvCardBuilderMp->RemoveAllCardsObject();
    // Back to false so that the next AssignTrumpCard may turn its card face down again; the
    // trick's take-away reads this flag too, through the installed trump state.
    hasTrumpShown = false;
    for (int i = 0; i < SeatCount(); ++i)
        if (KVPlayerMP* seat = SeatAt(i)) seat->ClearLists();
    if (auto* manager = GameManagerMP::Instance.get()) manager->ReSetUI();
    if (callback) callback();
}

// --- The trump card

KVCardType KVGameMP::TrumpType(const std::string& type) {
    // The match is exact and in capitals; any other text, an empty one included, gives NONE.
    if (type == "CLUB") return KVCardType::CLUB;
    if (type == "DIAMOND") return KVCardType::DIAMOND;
    if (type == "HEART") return KVCardType::HEART;
    if (type == "SPADE") return KVCardType::SPADE;
    if (type == "SEVENTH") return KVCardType::SEVENTH;
    return KVCardType::NONE;
}

void KVGameMP::AssignTrumpCard(KVCardType _trumpType) {
    DisableEmojiPanel();
    if (eyeTrumpObj) eyeTrumpObj->SetActive(false);
    if (TrumpSuitPos) TrumpSuitPos->SetActive(true);
    // NONE gets value 0, like the deck's placeholders, and any other type gets value 2.
    const KVCardMP card(_trumpType == KVCardType::NONE ? 0 : 2, _trumpType);
    KVCardVisualMP* view = kvuiManagerMp ? kvuiManagerMp->SetTrumpCard(card) : nullptr;
    Trumpcard = view;
    if (view) {
        // The parent is set before the position and scale below, because both are relative to it.
        if (TrumpSuitPos) view->transform()->SetParent(TrumpSuitPos->transform(), false);
        if (_trumpType != KVCardType::NONE) view->SetCardStyle(CardStyle::SIMPLE);
        // A trump that has already been shown is not turned face down again, so assigning it after
        // a reveal does not hide it.
        if (!view->Flipped() && !hasTrumpShown) view->FlipToBack(0);
        engine::Transform* t = view->transform();
        t->SetAnchoredPosition(kTrumpRest);
        t->SetLocalScale({0.55f, 0.55f, 0});
        // Earlier tweens may run on the transform or on the view, so both are stopped; a reveal
        // still playing would otherwise pull the card away from its rest spot.
        engine::tween::KillTweensOf(static_cast<const engine::Object*>(t));
        engine::tween::KillTweensOf(static_cast<const engine::Object*>(view));
        // Drops the scale to zero at once and then grows the card to its rest size over half a
        // second.
        engine::Sequence::Create(view)
            .Append(engine::tween::Scale(t, engine::Vector3{0, 0, 0}, 0))
            .Append(engine::tween::Scale(t, kTrumpRestScale, 0.5f));
    }
    // Set even when there was no view to show, so it tells that a trump was assigned, not that a
    // card is visible.
    trumpAssign = true;
}

void KVGameMP::RevealTrump(bool sound) {
    DisableEmojiPanel();
    if (kvuiManagerMp) kvuiManagerMp->SetTrumpButton(false);
    // Set before the view is checked, so the reveal counts even with no trump card on the table.
    // `trumpRevealed` below is set only when there is a view.
    hasTrumpShown = true;
    KVCardVisualMP* view = Trumpcard.get();
    if (!view) return;
    view->FlipToFront(0);
    trumpRevealed = true;
    engine::Transform* t = view->transform();
    // Stops the growing started by AssignTrumpCard or an earlier reveal, which would otherwise
    // fight over the same scale and position.
    engine::tween::KillTweensOf(static_cast<const engine::Object*>(t));
    engine::tween::KillTweensOf(static_cast<const engine::Object*>(view));
    // The silent way sets the rest position and scale directly, since a tween stopped just above
    // may have left the card halfway.
    if (!sound) {
        t->SetAnchoredPosition(kTrumpRest);
        t->SetLocalScale(kTrumpRestScale);
        return;
    }
    if (const auto* clips = Korvel::CommonCardGameAudioClipDB::instance.get())
        if (auto* audio = Korvel::AudioManager::instance.get()) audio->PlayAudioClip(clips->TRUMP_BREAK);
    auto sequence = engine::Sequence::Create(view);
    sequence.AppendCallback([] {
        if (const auto* sounds = Korvel::KorvelSounds::instance.get())
            if (auto* audio = Korvel::AudioManager::instance.get()) audio->PlayAudioClip(sounds->TRUMP_REVEAL);
    });
    // The moves take no time, so the card jumps out while growing for 0.25 s, holds for 2 s, then
    // jumps back while shrinking for 0.25 s: 2.5 s in all.
    sequence.Append(engine::tween::MoveAnchored(t, kTrumpShown, 0))
        .Join(engine::tween::Scale(t, kTrumpShownScale, kTrumpPopSeconds))
        .AppendInterval(kTrumpHoldSeconds)
        .Append(engine::tween::MoveAnchored(t, kTrumpRest, 0))
        .Join(engine::tween::Scale(t, kTrumpRestScale, kTrumpPopSeconds));
}

void KVGameMP::EnableRevealTrump() {
    if (!TrumpBtn) return;
    // Adds a listener without removing earlier ones; DisableRevealTrump clears them. The suit is
    // read when the button is tapped, so a trump type changed in between is the one sent.
    TrumpBtn->onClick.AddListener(engine::Bind(this, [](KVGameMP* self) {
        KorvelGameControllerMP::Get().SendTrumpRevealInfo(Korvel::KVCardTypeName(self->trumpCardType));
    }));
}

void KVGameMP::DisableRevealTrump() {
    // Removes all listeners of the button, not just the one added by EnableRevealTrump.
    if (TrumpBtn) TrumpBtn->onClick.RemoveAllListeners();
}

void KVGameMP::OnClickTrumpBtn(std::function<void()> callback) {
    if (!TrumpEyeBtn) return;
    // Acts on the eye button, not on `TrumpBtn`. The old listeners go first, so one tap runs only
    // the latest callback.
    TrumpEyeBtn->onClick.RemoveAllListeners();
    TrumpEyeBtn->onClick.AddListener(std::move(callback));
}

KVCardVisualMP* KVGameMP::TrumpCardView() const {
    return Trumpcard.get();
}

int KVGameMP::TotalCardPoints() const {
    const auto* manager = GameManagerMP::Instance.get();
    // The points are stored in the manager, so they read as 0 without one, and SetTotalCardPoints
    // then drops its value.
    return manager ? manager->totalCardPoints : 0;
}

void KVGameMP::SetTotalCardPoints(int points) {
    if (auto* manager = GameManagerMP::Instance.get()) manager->totalCardPoints = points;
}

int KVGameMP::MyClientGlobalIndex() const {
    const auto* manager = GameManagerMP::Instance.get();
    return manager ? manager->myClientGlobalIndex : 0;
}

void KVGameMP::HideReturnedCards() {
    if (!kvCardBuilderMp) return;
    for (auto& view : kvCardBuilderMp->AllCards)
        if (view && view->gameObject()->activeSelf()) view->gameObject()->SetActive(false);
}

void KVGameMP::SendGameAckMsg(const std::string& ack) {
    KorvelGameControllerMP::Get().SendGameAckMsg(ack);
}

void KVGameMP::SendCardPlayed(const mg::common::ICard& card) {
    KorvelGameControllerMP::Get().SendCardPlayed(card);
}

void KVGameMP::ResetHighestBidderInfoInUI() {
    DisableEmojiPanel();
    if (kvGameScoreKeeperMp) kvGameScoreKeeperMp->SetHighestBidderInUI("", 0);
    // The star is switched off at each seat, because this method is not told which one was showing
    // it.
    for (int i = 0; i < SeatCount(); ++i)
        if (KVPlayerMP* seat = SeatAt(i); seat && seat->AvatarLoaderMp) seat->AvatarLoaderMp->DisableStarObj();
}

void KVGameMP::RemoveExtraPlayedCardObjects() {
    if (!allPlayedCardsHolder) return;
    engine::Transform* holder = allPlayedCardsHolder->transform();
    // Nothing happens with up to four played cards, one trick's worth. From five on, the first
    // four children go, so 5 leave 1 and 8 leave 4.
    if (holder->childCount() < 5) return;
    // The objects are collected before any is destroyed, so that a removal cannot shift the child
    // indexes still to be read.
    std::vector<engine::GameObject*> first;
    for (int i = 0; i < 4; ++i) first.push_back(holder->GetChild(i)->gameObject());
    for (auto* go : first) engine::Object::Destroy(go);
}

void KVGameMP::DisableEmojiPanel() {
    if (auto* panel = Korvel::KVEmojiPanel::instance.get()) panel->Hide();
}

engine::Routine KVGameMP::DelayedAction(float delay, std::function<void()> action) {
    // Only builds the routine; nothing is timed or called until the caller hands it to
    // StartRoutine.
    return engine::WaitThenCall(delay, std::move(action));
}

}  // namespace KorvelMP
