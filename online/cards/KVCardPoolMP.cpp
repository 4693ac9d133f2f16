/*
 * Manages the cards of one seat and moves their views from CardsInQueue (dealt) to RevealedCards
 * (hand) to playedCardVisual (table). Meanwhile instantiatedCards maps each held card to its view,
 * and playedCards runs beside playedCardVisual by index. AddCardInPool takes views from the
 * builder's spares; TakeAwayRoutine and ReturnAllViews give them back. Input is armed for one
 * choice: GetPlayedCardsFromPlayerInput attaches the listeners, CardSelectedToPlay removes them
 * and reports the card, and putting it on the table is left to PlayCards.
 */
#include "online/cards/KVCardPoolMP.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/core/Bind.h"
#include "engine/input/Input.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"
#include "online/cards/KVCardBuilderMP.h"

namespace KorvelMP {

namespace {

std::string Describe(const KVCardMP& card, const char* between = " ") {
    return std::string(Korvel::KVCardTypeName(card.CardType)) + between + std::to_string(card.Value);
}

}  // namespace

engine::Camera* KVCardPoolMP::mainCam() {
    // Looked up again whenever the handle is empty, so a camera that went away is replaced by the
    // current main one.
    if (!_mainCam) _mainCam = engine::Camera::main();
    return _mainCam.get();
}

engine::Transform* KVCardPoolMP::HandParent() const {
    return beforePlayParent ? beforePlayParent.get() : transform();
}

engine::Vector3 KVCardPoolMP::PivotLocal() const {
    return pivot ? pivot->localPosition() : engine::Vector3::zero();
}

// The point 200 units below the pivot in the pool's own space, turned into a world position: a
// pivot at y 50 gives local y -150.
engine::Vector3 KVCardPoolMP::getTargetPosition() const {
    const engine::Vector3 p = PivotLocal();
    return transform()->TransformPoint({p.x, p.y - 200, 0});
}

engine::Vector3 KVCardPoolMP::getPlayedCardPos() const {
    return target ? target->position() : transform()->position();
}

// A local position, unlike getPlayedCardPos, which gives a world one; the two cannot be mixed in
// one move.
engine::Vector3 KVCardPoolMP::GetTargetTailPosition() const {
    return tailPosition ? tailPosition->localPosition() : engine::Vector3::zero();
}

// The map is keyed by card, so the view has to be searched for. A view held under two cards gives
// null just like one held under none, so an unclear owner is refused instead of guessed.
CardRef KVCardPoolMP::CardOf(const KVCardVisualMP* view) const {
    CardRef found;
    int matches = 0;
    for (const auto& [card, held] : instantiatedCards)
        if (held.get() == view) {
            found = card;
            ++matches;
        }
    return matches == 1 ? found : nullptr;
}

void KVCardPoolMP::PlayClip(bool sort) const {
    Korvel::AudioManager* audio = Korvel::AudioManager::instance.get();
    const Korvel::CommonCardGameAudioClipDB* clips = Korvel::CommonCardGameAudioClipDB::instance.get();
    if (audio && clips) audio->PlayAudioClip(sort ? clips->CARD_SORT : clips->CARD_DEAL);
}

// Without a spare view this fails before the pool is changed. A card the map already holds is
// logged but still counts as success: the first view keeps the entry, and the new one is known to
// the queue only when addInQueue is set.
engine::Status KVCardPoolMP::AddCardInPool(const CardRef& card, ScreenRect dealerParent, ScreenRect dealerPivot,
                                           bool addInQueue, bool anim) {
    if (!card) return engine::Status::Fail("No card to add");
    KVCardBuilderMP* builder = KVCardBuilderMP::instance.get();
    KVCardVisualMP* view = builder ? builder->GetCard(*card) : nullptr;
    if (!view) {
        const std::string message = "No spare card view for " + Describe(*card);
        engine::Debug::LogError(message);
        return engine::Status::Fail(message);
    }
    engine::Transform* t = view->transform();
    if (beforePlayParent) distributedCardObjects.emplace_back(view->gameObject());
    t->SetParent(HandParent(), true);
    t->SetPosition(dealerPivot ? dealerPivot->position() : transform()->position());
    // The pool's own angle is taken off the dealer's: a dealer at 90 and a pool at 30 give 60, and
    // with no dealer the result is -30.
    const float dealerAngle = dealerParent ? dealerParent->localRotation() : 0.0f;
    t->SetLocalRotation(dealerAngle - transform()->localRotation());
    t->SetLocalScale({0.2f, 0.2f, 1});
    engine::tween::Scale(t, engine::Vector3{0.6f, 0.6f, 1}, anim ? 0.35f : 0.0f);
    view->SetCardStyle(CardStyle::SIMPLE);
    view->FlipToBack(0);

    if (instantiatedCards.contains(card)) {
        engine::Debug::LogError("The pool already holds the card " + Describe(*card));
        for (const auto& [held, ignored] : instantiatedCards) engine::Debug::Log("\t" + Describe(*held));
        engine::Debug::Log("Tried to add : " + Describe(*card));
    } else {
        instantiatedCards.Set(card, view);
    }
    if (addInQueue) CardsInQueue.emplace_back(view);
    return engine::Status::Success();
}

engine::Status KVCardPoolMP::AddCardsInPool(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot,
                                            bool anim) {
    // Stops at the first card that fails; the cards added before it stay in the pool and in the
    // queue.
    for (const auto& card : cards)
        if (engine::Status added = AddCardInPool(card, dealerParent, dealerPivot, true, anim); !added) return added;
    return engine::Status::Success();
}

void KVCardPoolMP::RevealCardsFromQueue(int count, bool anim) {
    // Asking for 8 with 5 queued reveals 5, and a negative count reveals none.
    count = std::clamp(count, 0, static_cast<int>(CardsInQueue.size()));
    const float d = anim ? m_revealDuration : 0.0f;
    const engine::Vector3 centre = PivotLocal();
    for (int i = 0; i < count; ++i) {
        KVCardVisualMP* view = CardsInQueue[i].get();
        if (!view) continue;
        engine::Transform* t = view->transform();
        // All the views gather at the pivot first; spreading them into a hand is left to
        // UpdateRevealedCardPosition or PlaceRevealedCards.
        engine::tween::MoveLocal(t, centre, d);
        engine::tween::Scale(t, CardScaling, d);
        engine::tween::Rotate(t, 0, d);
        RevealedCards.emplace_back(view);
    }
    CardsInQueue.clear();
}

void KVCardPoolMP::RevealAllCardsFromQueue(bool anim) {
    RevealCardsFromQueue(static_cast<int>(CardsInQueue.size()), anim);
}

KVCardPoolMP::Spot KVCardPoolMP::SpotOf(int i, int n) const {
    const engine::Vector3 p = PivotLocal();
    // The straight row is centred on the pivot: 5 cards with a spacing of 40 stand at -80, -40, 0,
    // 40 and 80 from it. A single card comes here in either style, because the curve below divides
    // by n - 1.
    if (poolStyle != PoolStyle::ROUNDED || n <= 1)
        return {{p.x - CardSpacing * static_cast<float>(n - 1) * 0.5f + CardSpacing * static_cast<float>(i), p.y, 0},
                0,
                0.25f};
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // The fan opens with the size of the hand: with a capacity of 13, 7 cards use 6/12, half of
    // m_CurveAngleOffset, and 13 cards use all of it.
    const float a = m_CurveAngleOffset * static_cast<float>(n - 1) / static_cast<float>(m_CardCapacity - 1);
    const float radius = CardSpacing * m_CurveRadiusMultiplier;
    // Runs from 90 + a down to 90 - a degrees, which is left to right: with a = 20, three cards
    // stand at 110, 90 and 70.
    const float theta = ((90 + a) + ((90 - a) - (90 + a)) * t) * std::numbers::pi_v<float> / 180;
    // Taking the radius off again puts the top of the arc level with the pivot, so a middle card
    // lies at the pivot itself. The tilt goes from +m_LocalAngleOffset through 0 to
    // -m_LocalAngleOffset.
    return {{p.x + radius * std::cos(theta), p.y + radius * std::sin(theta) - radius, 0},
            m_LocalAngleOffset - 2 * m_LocalAngleOffset * t,
            m_UpdatePosMoveDuration};
}

void KVCardPoolMP::UpdateRevealedCardPosition(bool makeSound, std::function<void()> callback, bool enableAnim) {
    const int n = static_cast<int>(RevealedCards.size());
    const float turnTime = enableAnim ? m_revealDuration : 0.0f;
    for (int i = 0; i < n; ++i) {
        KVCardVisualMP* view = RevealedCards[i].get();
        // An empty handle still counts in n and keeps its place, so the other cards leave a gap
        // there.
        if (!view) continue;
        const Spot spot = SpotOf(i, n);
        auto move = engine::tween::MoveLocal(view->transform(), spot.at, enableAnim ? spot.moveTime : 0.0f);
        // Attached to the move of each view, so the callback runs once per card, and not at all
        // for an empty hand.
        if (callback) move.OnComplete(callback);
        engine::tween::Rotate(view->transform(), spot.tilt, turnTime);
        engine::tween::Scale(view->transform(), CardScaling, turnTime);
    }
    if (makeSound && enableAnim) PlayClip(true);
}

// Uses the same spots as UpdateRevealedCardPosition but writes them directly, so the hand is in
// place when the call returns.
void KVCardPoolMP::PlaceRevealedCards() {
    const int n = static_cast<int>(RevealedCards.size());
    for (int i = 0; i < n; ++i) {
        KVCardVisualMP* view = RevealedCards[i].get();
        if (!view) continue;
        engine::Transform* t = view->transform();
        // Even a zero-length tween writes its end a frame later, over the spot set here.
        engine::tween::Kill(t);
        const Spot spot = SpotOf(i, n);
        t->SetLocalPosition(spot.at);
        t->SetLocalRotation(spot.tilt);
        t->SetLocalScale(CardScaling);
    }
}

engine::Status KVCardPoolMP::SyncRevealedCards(const CardList& cards, bool anim, std::function<void()> action) {
    // Every view is looked up before anything is changed, so a missing card leaves the hand as it
    // was.
    std::vector<View> wanted;
    wanted.reserve(cards.size());
    for (const auto& card : cards) {
        const View* view = card ? instantiatedCards.Get(card) : nullptr;
        if (!view || !*view) {
            const std::string message =
                "No card view in the pool for " + (card ? Describe(*card) : std::string("an absent card"));
            engine::Debug::LogError(message);
            return engine::Status::Fail(message);
        }
        wanted.push_back(*view);
    }
    // Swaps each wanted view into its slot. A hand of A B C with C A wanted becomes C B A and then
    // C A B. Cards that were not asked for stay in the hand, behind the wanted ones.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        for (std::size_t j = i; j < RevealedCards.size(); ++j)
            if (RevealedCards[j] == wanted[i]) std::swap(RevealedCards[i], RevealedCards[j]);
    for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i]->transform()->SetSiblingIndex(static_cast<int>(i));
    UpdateRevealedCardPosition(false, {}, anim);
    // Runs right away and does not wait for the tweens started above.
    if (action) action();
    return engine::Status::Success();
}

engine::Status KVCardPoolMP::GetPlayedCardsFromPlayerInput(CardsCallback playedCardsCallback, bool dragToPlay) {
    // The owners of the whole hand are found before any listener is attached, so a failure here
    // does not leave some cards armed and others not.
    CardList owners;
    owners.reserve(RevealedCards.size());
    for (const auto& view : RevealedCards) {
        CardRef card = view ? CardOf(view.get()) : nullptr;
        if (!card) {
            const std::string message = "A hand card view is not held by exactly one card of the pool";
            engine::Debug::LogError(message);
            return engine::Status::Fail(message);
        }
        owners.push_back(std::move(card));
    }
    // Dragging comes in addition: a click plays the card in both modes.
    if (dragToPlay)
        for (const auto& view : RevealedCards) ArmDrag(view.get(), playedCardsCallback);
    for (std::size_t i = 0; i < RevealedCards.size(); ++i) {
        KVCardVisualMP* view = RevealedCards[i].get();
        // A second call replaces the earlier choice; with the old listener left in place, one
        // click would report the card twice.
        view->OnPointerClickEvent.RemoveAllListeners();
        view->OnPointerClickEvent.AddListener(
            engine::Bind(this, &KVCardPoolMP::CardSelectedToPlay, owners[i], playedCardsCallback));
    }
    return engine::Status::Success();
}

void KVCardPoolMP::ArmDrag(KVCardVisualMP* view, const CardsCallback& playedCardsCallback) {
    view->OnDragEvent.RemoveAllListeners();
    view->OnEndDragEvent.RemoveAllListeners();
    // Remembered now because dragging raises the card to the top; DragEnded puts this index back
    // when the card is not played.
    const int drawOrder = view->transform()->GetSiblingIndex();
    // The last place among the cards of the pool: 8 held cards give 7.
    const int topOrder = static_cast<int>(instantiatedCards.size()) - 1;
    const View held(view);
    view->OnDragEvent.AddListener(engine::Bind(this, [held, topOrder](KVCardPoolMP* pool) {
        if (!held) return;
        held->transform()->SetSiblingIndex(topOrder);
        pool->OnCardDrag(*held);
    }));
    view->OnEndDragEvent.AddListener(
        engine::Bind(this, &KVCardPoolMP::DragEnded, held, drawOrder, playedCardsCallback));
}

void KVCardPoolMP::DragEnded(const View& view, int drawOrder, const CardsCallback& playedCardsCallback) {
    if (!view) return;
    OnCardDragEnd(*view, engine::Bind(this, [view, drawOrder, playedCardsCallback](KVCardPoolMP* pool, bool play) {
        if (play) {
            // The owner is looked up at the release and not at the arming, since the pool may have
            // changed in between. Without a single owner nothing is played.
            if (CardRef card = pool->CardOf(view.get())) pool->CardSelectedToPlay(card, playedCardsCallback);
            return;
        }
        // The card glides back while it is still drawn on top. Its old sibling index returns only
        // when a move has ended, followed by one more layout.
        pool->UpdateRevealedCardPosition(false,
                                         engine::Bind(pool,
                                                      [view, drawOrder](KVCardPoolMP* again) {
                                                          if (view) view->transform()->SetSiblingIndex(drawOrder);
                                                          again->UpdateRevealedCardPosition(false, {}, true);
                                                      }),
                                         true);
    }));
}

void KVCardPoolMP::CardSelectedToPlay(const CardRef& card, const CardsCallback& playedCardsCallback) {
    // The listeners go before the callback runs. A second tap then cannot report another card, and
    // a callback that arms the hand again keeps the listeners it has just attached.
    RemoveListenersFromCards();
    if (playedCardsCallback) playedCardsCallback(CardList{card});
}

void KVCardPoolMP::RemoveListenersFromCards() {
    for (const auto& view : RevealedCards) {
        if (!view) continue;
        for (auto* event : {&view->OnPointerClickEvent, &view->OnBeginDragEvent, &view->OnDragEvent,
                            &view->OnEndDragEvent, &view->OnPointerUpEvent})
            event->RemoveAllListeners();
    }
}

void KVCardPoolMP::OnCardDrag(KVCardVisualMP& view) {
    // While a finger is down its position counts, otherwise the mouse's.
    const engine::Vector2 screen =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition().xy();
    engine::Camera* camera = mainCam();
    // Without a camera the screen point is converted to canvas coordinates instead.
    engine::Vector3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0})
                                   : engine::Vector3(engine::Camera::ScreenToCanvas(screen));
    world.z = 0;
    view.transform()->SetPosition(world);
}

void KVCardPoolMP::OnCardDragEnd(KVCardVisualMP& view, const std::function<void(bool)>& callback) {
    // The card has to be let go more than 40 units above the pivot: with the pivot at y 0, 41
    // plays it and 40 sends it back. A disabled card goes back from any height.
    const bool play = !view.Disabled() && view.transform()->localPosition().y > PivotLocal().y + 40;
    if (callback) callback(play);
}

void KVCardPoolMP::PlayCards(const CardList& cards, std::function<void()> finishCallback, bool isSimulating,
                             bool anim) {
    for (const auto& card : cards) {
        const View* view = card ? instantiatedCards.Get(card) : nullptr;
        // A card without a view in the pool is passed over, and the others are still played.
        if (!view || !*view) continue;
        // Card and view are added together so that both lists share their indexes, which
        // TakeAwayRoutine relies on.
        playedCards.push_back(card);
        (*view)->UpdateCardUI(card->CardType, card->Value);
        playedCardVisual.push_back(*view);
        // The view leaves the hand but keeps its entry in instantiatedCards until the trick is
        // taken away; CheckPlayedViews depends on that.
        std::erase(RevealedCards, *view);
    }
    if (anim) PlayClip(false);
    // PlayRoutine and the branch below call the callback untested, so an empty one has to be
    // replaced here.
    if (!finishCallback)
        finishCallback = [] { engine::Debug::Log("You Don't Send Any _finishCallBack, is it not important? "); };
    if (!anim) {
        // Without animation everything, the callback included, has run by the time this returns;
        // otherwise the callback follows after m_UpdatePosMoveDuration.
        LayPlayedCards(isSimulating, 0);
        UpdateRevealedCardPosition(false, {}, false);
        finishCallback();
        return;
    }
    LayPlayedCards(isSimulating, m_UpdatePosMoveDuration);
    StartRoutine(PlayRoutine(std::move(finishCallback), m_UpdatePosMoveDuration));
}

void KVCardPoolMP::LayPlayedCards(bool isSimulating, float d) {
    const engine::Vector3 rest = target ? target->localPosition() : engine::Vector3::zero();
    // Covers all the cards on the table, so those of an earlier call that were not yet taken away
    // are laid down again too.
    for (const auto& view : playedCardVisual) {
        if (!view) continue;
        engine::Transform* t = view->transform();
        // Parented before the moves, because `rest` is a local position and has to be read in the
        // space of the new parent.
        if (afterPlayParent) t->SetParent(afterPlayParent.get(), true);
        // A simulated card drops the place and angle it was dealt at and starts from the origin of
        // its parent.
        if (isSimulating) {
            t->SetLocalPosition({0, 0, 0});
            t->SetLocalRotation(0);
        }
        view->SetDisabled(false);
        engine::tween::MoveLocal(t, rest, d);
        // The two steps together take slightly longer than the move: with d = 0.3 they last 0.12
        // and 0.2 seconds, 0.32 in all.
        engine::Sequence::Create(t)
            .Append(engine::tween::Scale(t, CardAnimateScaling, d / 2.5f))
            .Append(engine::tween::Scale(t, CardPlayedScaling, d / 1.5f));
        engine::tween::RotateWorld(t, 0, d);
        view->FlipToFront(0);
    }
}

engine::Routine KVCardPoolMP::PlayRoutine(std::function<void()> finishCallback, float d) {
    // The hand closes up at once, alongside the played card's move; only the callback waits.
    UpdateRevealedCardPosition(false, {}, true);
    co_await engine::WaitForSeconds(d);
    finishCallback();
}

// Puts a card on the table that did not come from this hand. Its view is newly built and not taken
// from the spares. When none can be made, the pool stays unchanged and `action` is not run.
void KVCardPoolMP::MakeAndPlayCard(const CardRef& card, ScreenRect playedCardRect, std::function<void()> action) {
    KVCardBuilderMP* builder = KVCardBuilderMP::instance.get();
    KVCardVisualMP* view = (builder && card) ? builder->BuildCard(*card) : nullptr;
    if (!view) {
        engine::Debug::LogError("No card view could be made to put on the table");
        return;
    }
    // Hidden while it is prepared, so the card first appears at its place on the table.
    view->gameObject()->SetActive(false);
    builder->SetCardBack(view);
    playedCards.push_back(card);
    view->UpdateCardUI(card->CardType, card->Value);
    playedCardVisual.emplace_back(view);
    instantiatedCards.Set(card, view);
    engine::Transform* t = view->transform();
    if (afterPlayParent) t->SetParent(afterPlayParent.get(), true);
    // Set after the parenting, since the position is local to the new parent.
    t->SetLocalPosition(playedCardRect ? playedCardRect->localPosition() : engine::Vector3::zero());
    t->SetLocalScale({0.7f, 0.7f, 1});
    view->gameObject()->SetActive(true);
    if (action) action();
}

void KVCardPoolMP::SimulatePlayedCards(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot) {
    // Not queued, because these cards skip the hand and go straight to the table. One that could
    // not be added is passed over by PlayCards.
    for (const auto& card : cards) AddCardInPool(card, dealerParent, dealerPivot, false, true);
    PlayCards(cards, {}, true, true);
}

void KVCardPoolMP::DisabledPlayedCard() {
    for (const auto& view : playedCardVisual)
        if (view) view->SetDisabled(true);
}

void KVCardPoolMP::MovePlayedCards(engine::Vector3 position, float duration) {
    for (const auto& view : playedCardVisual)
        if (view) engine::tween::MoveWorld(view->transform(), position, duration);
}

void KVCardPoolMP::PopPlayedCard(std::function<void()> callback, bool anim, float duration, float delay) {
    const float start = anim ? delay : 0.0f;
    const float half = anim ? duration * 0.5f : 0.0f;
    // One sequence holds the pulses of all the cards, so the callback runs once, after the last of
    // them.
    auto pulse = engine::Sequence::Create(this);
    for (std::size_t i = 0; i < playedCards.size() && i < playedCardVisual.size(); ++i) {
        const View& view = playedCardVisual[i];
        if (!view) continue;
        engine::Transform* t = view->transform();
        t->SetAsLastSibling();
        // The size is read before the pulse, so each card returns to the width and height it had:
        // 0.7 grows to 0.84 and shrinks to 0.7.
        const engine::Vector3 s = t->localScale();
        // Insert places a tween at a fixed time, so all cards pulse together. With a delay of 0.2
        // and a duration of 0.4 they grow from 0.2 to 0.4 and shrink until 0.6.
        pulse.Insert(start, engine::tween::Scale(t, engine::Vector3{1.2f * s.x, 1.2f * s.y, 0}, half));
        pulse.Insert(start + half, engine::tween::Scale(t, engine::Vector3{s.x, s.y, 0}, half));
    }
    if (callback) pulse.OnComplete(std::move(callback));
    pulse.Play();
}

void KVCardPoolMP::TakeAwayPlayedCards(engine::Vector3 position, std::function<void()> finishCallback, bool anim) {
    StartRoutine(TakeAwayRoutine(position, std::move(finishCallback), anim));
}

engine::Routine KVCardPoolMP::TakeAwayRoutine(engine::Vector3 position, std::function<void()> finishCallback,
                                              bool anim) {
    // Animated, the cards rest for half a second and then fly for half a second, one second in
    // all. They shrink in 0.35 seconds and so are gone before they arrive.
    const float w = anim ? 0.5f : 0.0f;
    co_await engine::WaitForSeconds(w);
    for (const auto& view : playedCardVisual) {
        if (!view) continue;
        engine::tween::MoveWorld(view->transform(), position, anim ? 0.5f : 0.0f);
        engine::tween::Scale(view->transform(), 0.0f, anim ? 0.35f : 0.0f);
    }
    co_await engine::WaitForSeconds(w);
    // Fetched after the waits, because the builder may have gone in the meantime; the views are
    // then only dropped from the lists.
    KVCardBuilderMP* builder = KVCardBuilderMP::instance.get();
    for (std::size_t i = 0; i < playedCardVisual.size(); ++i) {
        if (builder) builder->SetCardBack(playedCardVisual[i].get());
        // The entry has to go with the view, or the same card dealt again would be refused as one
        // the pool already holds.
        if (i < playedCards.size()) instantiatedCards.erase(playedCards[i]);
    }
    playedCards.clear();
    playedCardVisual.clear();
    // Runs after the lists are emptied, so the callback can start the next trick on a clear table.
    if (finishCallback) finishCallback();
}

// Each played card must still have its entry in the map. Both forms of ResetAnimations ask this
// first, so a failure stops them before any view is moved or returned.
engine::Status KVCardPoolMP::CheckPlayedViews() const {
    for (const auto& card : playedCards) {
        if (card && instantiatedCards.contains(card)) continue;
        const std::string message =
            "The pool has no view for its played card " + (card ? Describe(*card) : std::string("(none)"));
        engine::Debug::LogError(message);
        return engine::Status::Fail(message);
    }
    return engine::Status::Success();
}

engine::Routine KVCardPoolMP::ResetAnimations(std::function<void()> finishCallback, bool anim) {
    // When the check fails the routine ends here, and finishCallback is not run.
    if (!CheckPlayedViews()) co_return;
    const float lower = anim ? 300.0f : 500.0f;
    for (const auto& view : RevealedCards) {
        if (!view) continue;
        const engine::Vector3 at = view->transform()->localPosition();
        if (anim)
            engine::tween::MoveLocal(view->transform(), engine::Vector3{at.x, at.y - lower, 0}, 0.25f);
        else
            view->transform()->SetLocalPosition({at.x, at.y - lower, 0});
    }
    for (const auto* list : {&CardsInQueue, &playedCardVisual})
        for (const auto& view : *list) {
            if (!view) continue;
            if (anim)
                engine::tween::Scale(view->transform(), 0.0f, 0.25f);
            else
                view->transform()->SetLocalScale({0, 0, 0});
        }
    if (!anim) co_await engine::WaitForSeconds(0);
    ReturnAllViews();
    if (finishCallback) finishCallback();
}

void KVCardPoolMP::ResetPool(std::function<void()> finishCallback, bool anim) {
    StartRoutine(ResetAnimations(std::move(finishCallback), anim));
}

// The form without a routine: the views are back and the callback has run when it returns, and a
// failed check comes back as the status.
engine::Status KVCardPoolMP::ResetAnimations(std::function<void()> finishCallback) {
    if (engine::Status ok = CheckPlayedViews(); !ok) return ok;
    ReturnAllViews();
    if (finishCallback) finishCallback();
    return engine::Status::Success();
}

void KVCardPoolMP::ReturnAllViews() {
    // The map's views first, then any view a list holds without an entry (a refused duplicate), each once.
    std::vector<KVCardVisualMP*> views;
    // A hand card is found both in the map and in RevealedCards; the search keeps its first
    // mention, so SetCardBack gets it once.
    auto add = [&views](const View& view) {
        if (view && std::find(views.begin(), views.end(), view.get()) == views.end()) views.push_back(view.get());
    };
    for (const auto& [card, view] : instantiatedCards) add(view);
    for (const auto* list : {&RevealedCards, &CardsInQueue, &playedCardVisual})
        for (const auto& view : *list) add(view);
    // Without a builder the views are only forgotten, and the lists are emptied all the same.
    if (KVCardBuilderMP* builder = KVCardBuilderMP::instance.get())
        for (KVCardVisualMP* view : views) builder->SetCardBack(view);
    RevealedCards.clear();
    CardsInQueue.clear();
    instantiatedCards.clear();
    playedCards.clear();
    playedCardVisual.clear();
}

// Unlike a reset, this gives no view back to the builder; the pool just lets go of its cards.
void KVCardPoolMP::Clean() {
    // Stopped first, so a waiting PlayRoutine or TakeAwayRoutine does not wake up over emptied
    // lists; its finishCallback is then not run.
    StopAllRoutines();
    distributedCardObjects.clear();
    RevealedCards.clear();
    instantiatedCards.clear();
    CardsInQueue.clear();
    playedCards.clear();
}

void KVCardPoolMP::FlipCard(int index, bool anim) {
    if (index < 0 || index >= static_cast<int>(RevealedCards.size())) return;
    // Turns only a view whose Flipped() is true, so a view already on the other side is left
    // alone. UnFlipCard is the counterpart for the other state.
    if (KVCardVisualMP* view = RevealedCards[index].get(); view && view->Flipped()) view->Flip(0.25f, {}, anim);
}

void KVCardPoolMP::UnFlipCard(int index, bool anim) {
    if (index < 0 || index >= static_cast<int>(RevealedCards.size())) return;
    if (KVCardVisualMP* view = RevealedCards[index].get(); view && !view->Flipped()) view->Flip(0.25f, {}, anim);
}

// `except` lists positions in RevealedCards, not card values, so it must match the present order
// of the hand; null leaves nobody out.
void KVCardPoolMP::FlipAllCards(bool anim, const std::vector<int>* except) {
    for (int i = 0; i < static_cast<int>(RevealedCards.size()); ++i)
        if (!except || std::find(except->begin(), except->end(), i) == except->end()) FlipCard(i, anim);
}

void KVCardPoolMP::UnFlipAllCards(const std::vector<int>* except) {
    for (int i = 0; i < static_cast<int>(RevealedCards.size()); ++i)
        if (!except || std::find(except->begin(), except->end(), i) == except->end()) UnFlipCard(i, true);
}

bool KVCardPoolMP::IsFlipped(int index) const {
    // An index outside the hand or an empty handle counts as not flipped.
    return index >= 0 && index < static_cast<int>(RevealedCards.size()) && RevealedCards[index] &&
           RevealedCards[index]->Flipped();
}

}  // namespace KorvelMP
