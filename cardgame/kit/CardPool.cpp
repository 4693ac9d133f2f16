/*
 * Holds one seat's cards as views and moves them from the dealer to the hand, to the table and
 * back to the builder. AddCardInPool borrows a view and queues it, RevealCardsFromQueue moves it
 * into RevealedCards, and UpdateRevealedCardPosition lays the hand out. PlayCards shifts cards to
 * the played lists, and TakeAwayPlayedCards or ResetPool returns the views. instantiatedCards maps
 * a card to its view through all these stages, so an entry stays after the card is played until
 * the view goes back.
 */
#include "cardgame/kit/CardPool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "cardgame/kit/CardBuilder.h"
#include "cardgame/kit/ICardTableServices.h"
#include "engine/core/Bind.h"
#include "engine/input/Input.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"

namespace ZUNDRA_KIT {

namespace {

std::string CardText(const ICard& card, const char* between) {
    return std::string(CardTypeName(card.GetCardType())) + between + std::to_string(card.GetValue());
}

void PlayTableSound(ICardTableServices::Sound sound) {
    if (ICardTableServices* services = ICardTableServices::Get()) services->PlaySound(sound);
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

engine::Transform* CardPool::HandParent() const {
    return beforePlayParent ? beforePlayParent.get() : transform();
}

engine::Vector3 CardPool::PivotLocal() const {
    return pivot ? pivot->localPosition() : engine::Vector3::zero();
}

// Searches the map backwards, from view to card. The answer is null when no card has the view and
// also when several do, so a caller never plays a card picked by chance.
CardRef CardPool::CardOf(const CardVisual* view) const {
    CardRef found;
    int matches = 0;
    for (const auto& [card, held] : instantiatedCards)
        if (held.get() == view) {
            found = card;
            ++matches;
        }
    return matches == 1 ? found : nullptr;
}

// Borrows the card's view from the builder and places it, small and face down, at the dealer.
// Without a free view the card is logged and does not enter the pool. addInQueue is false for
// cards that go straight to the table.
void CardPool::AddCardInPool(const CardRef& card, ScreenRect dealerParent, ScreenRect dealerPivot, bool addInQueue) {
    if (!card) return;
    CardBuilder* builder = CardBuilder::instance.get();
    CardVisual* view = builder ? builder->GetCard(*card) : nullptr;
    if (!view) {
        engine::Debug::LogError("No free card view for " + CardText(*card, " "));
        return;
    }
    engine::Transform* t = view->transform();
    t->SetParent(HandParent(), true);
    t->SetPosition(dealerPivot ? dealerPivot->position() : transform()->position());
    const float dealerAngle = dealerParent ? dealerParent->localRotation() : 0.0f;
    engine::Debug::Log("Dealer Rotation " + std::to_string(dealerAngle));
    // Subtracting the pool's own angle makes the view start out at the dealer's angle: a dealer at
    // 90 and a pool at 180 give a local rotation of -90.
    t->SetLocalRotation(dealerAngle - transform()->localRotation());
    t->SetLocalScale({0.2f, 0.2f, 1});
    engine::tween::Scale(t, engine::Vector3{0.6f, 0.6f, 1}, 0.35f);
    view->SetCardStyle(CardStyle::SIMPLE);
    // Flipped means face down here. Flip switches sides, so the current side is tested first.
    if (!view->Flipped()) view->Flip(0);

    if (instantiatedCards.contains(card)) {
        engine::Debug::LogError("The card is already in the pool");
        for (const auto& [held, ignored] : instantiatedCards) engine::Debug::Log("\t" + CardText(*held, " "));
        engine::Debug::Log("Tried to add : " + CardText(*card, " "));
    } else {
        instantiatedCards.Set(card, view);
    }
    if (addInQueue) CardsInQueue.emplace_back(view);
}

void CardPool::AddCardsInPool(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot) {
    for (const auto& card : cards) AddCardInPool(card, dealerParent, dealerPivot, true);
}

void CardPool::RevealCardsFromQueue(int count) {
    // Negative counts become 0 and large ones the queue's length, which keeps the erase below in
    // range. With 5 queued and a count of 3, the first three are revealed and two stay.
    count = std::clamp(count, 0, static_cast<int>(CardsInQueue.size()));
    const engine::Vector3 centre = PivotLocal();
    for (int i = 0; i < count; ++i) {
        CardVisual* view = CardsInQueue[i].get();
        // A destroyed view is not revealed, but it still counts towards the number and leaves the
        // queue.
        if (!view) continue;
        engine::Transform* t = view->transform();
        // The revealed views all gather at the pivot; spreading them out is left to
        // UpdateRevealedCardPosition.
        engine::tween::MoveLocal(t, centre, m_revealDuration);
        engine::tween::Scale(t, CardScaling, m_revealDuration);
        engine::tween::Rotate(t, 0, m_revealDuration);
        RevealedCards.emplace_back(view);
    }
    CardsInQueue.erase(CardsInQueue.begin(), CardsInQueue.begin() + count);
}

void CardPool::RevealAllCardsFromQueue() {
    RevealCardsFromQueue(static_cast<int>(CardsInQueue.size()));
}

// Works out a place for each revealed card from its index and the size of the hand, then animates
// towards it. Cards lie in a straight row, or on an arc for the ROUNDED style with two or more
// cards; a single card takes the row formula, which avoids dividing by n - 1 = 0.
void CardPool::UpdateRevealedCardPosition(bool makeSound, std::function<void()> callback) {
    const int n = static_cast<int>(RevealedCards.size());
    const engine::Vector3 p = PivotLocal();
    const bool fan = poolStyle == PoolStyle::ROUNDED && n > 1;
    for (int i = 0; i < n; ++i) {
        CardVisual* view = RevealedCards[i].get();
        if (!view) continue;
        engine::Transform* t = view->transform();
        // Centres the row on the pivot: five cards at a spacing of 40 sit at -80, -40, 0, 40 and
        // 80 from it.
        engine::Vector3 to{p.x - CardSpacing * static_cast<float>(n - 1) * 0.5f + CardSpacing * static_cast<float>(i),
                           p.y, 0};
        float tilt = 0;
        float moveDuration = 0.25f;
        if (fan) {
            // The scene keeps the capacity at 2 or more; a smaller one is read as 2.
            const float capacity = static_cast<float>(std::max(m_CardCapacity, 2));
            const float share = static_cast<float>(i) / static_cast<float>(n - 1);
            // The arc widens with the hand and reaches the full offset at capacity. With an offset
            // of 12 and a capacity of 13, seven cards give 12 * 6 / 12 = 6, so the angles run from
            // 96 degrees on the left to 84 on the right.
            const float spread = m_CurveAngleOffset * static_cast<float>(n - 1) / (capacity - 1);
            const float radius = CardSpacing * m_CurveRadiusMultiplier;
            const float theta = ((90 + spread) - 2 * spread * share) * std::numbers::pi_v<float> / 180;
            // Taking the radius off again brings the top of the arc, at 90 degrees, to the pivot's
            // height, with the outer cards slightly lower.
            to = {p.x + radius * std::cos(theta), p.y + radius * std::sin(theta) - radius, 0};
            // Tilt runs from plus to minus the offset whatever the hand size: five cards with an
            // offset of 10 get 10, 5, 0, -5 and -10.
            tilt = m_LocalAngleOffset - 2 * m_LocalAngleOffset * share;
            moveDuration = m_UpdatePosMoveDuration;
        }
        auto move = engine::tween::MoveLocal(t, to, moveDuration);
        // The callback is attached to every card's move, so it can run once per live view and does
        // not run for an empty hand. It has to tolerate repeated calls.
        if (callback) move.OnComplete(callback);
        engine::tween::Rotate(t, tilt, m_revealDuration);
        engine::tween::Scale(t, CardScaling, m_revealDuration);
    }
    if (makeSound) PlayTableSound(ICardTableServices::Sound::CardSort);
}

void CardPool::FlipAllCards(const std::vector<int>& except) {
    for (int i = 0; i < static_cast<int>(RevealedCards.size()); ++i)
        if (!Contains(except, i)) FlipCard(i);
}

// Turns a face-down card face up; a card already face up, a destroyed view or an index out of
// range is left alone. UnFlipCard does the reverse.
void CardPool::FlipCard(int index) {
    if (index < 0 || index >= static_cast<int>(RevealedCards.size())) return;
    if (CardVisual* view = RevealedCards[index].get(); view && view->Flipped()) view->Flip(0.25f);
}

void CardPool::UnFlipAllCards(const std::vector<int>& except) {
    for (int i = 0; i < static_cast<int>(RevealedCards.size()); ++i)
        if (!Contains(except, i)) UnFlipCard(i);
}

void CardPool::UnFlipCard(int index) {
    if (index < 0 || index >= static_cast<int>(RevealedCards.size())) return;
    if (CardVisual* view = RevealedCards[index].get(); view && !view->Flipped()) view->Flip(0.25f);
}

// Puts RevealedCards into the order of the given cards by swapping each wanted view into its slot.
// Views A, B, C for the cards C, A, B become C, B, A after the first step and C, A, B after the
// second. A card whose view is not among the revealed ones is reported, and the loop goes on with
// the next.
void CardPool::SyncRevealedCards(const CardList& cards) {
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const engine::Handle<CardVisual>* wanted = cards[k] ? instantiatedCards.Get(cards[k]) : nullptr;
        bool found = false;
        // The search starts at k because the slots before it are already settled and a swap must
        // not disturb them.
        for (std::size_t j = k; wanted && *wanted && j < RevealedCards.size(); ++j) {
            if (RevealedCards[j] == *wanted) {
                std::swap(RevealedCards[j], RevealedCards[k]);
                found = true;
                break;
            }
        }
        if (found) continue;
        if (ICardTableServices* services = ICardTableServices::Get())
            services->ShowToast("Error : Card Visual mismatch !\nRestarting Game...", 3);
        if (!OnMatchNotFound.Empty()) OnMatchNotFound.Raise();
        const std::string suit = cards[k] ? CardTypeName(cards[k]->GetCardType()) : "NONE";
        const std::string value = cards[k] ? std::to_string(cards[k]->GetValue()) : "0";
        engine::Debug::LogError("Could not find proper CardVisual for ICard " + suit + " " + value +
                                " in the list of cardVisuals");
    }
    // The sibling order is set in a second pass, after the swaps, so that it matches the list
    // order that the layout below uses.
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const engine::Handle<CardVisual>* view = cards[k] ? instantiatedCards.Get(cards[k]) : nullptr;
        if (view && *view) (*view)->transform()->SetSiblingIndex(static_cast<int>(k));
    }
    UpdateRevealedCardPosition(false);
}

// Arms the hand for one choice, by click and, with dragToPlay, also by drag. Old listeners are
// removed before new ones are added, so calling it again replaces the handlers. The handlers hold
// handles and test them, since a view may be destroyed between arming and input.
void CardPool::GetPlayedCardsFromPlayerInput(CardsCallback callback, bool dragToPlay) {
    if (dragToPlay) {
        for (const auto& held : RevealedCards) {
            CardVisual* view = held.get();
            if (!view) continue;
            view->OnDragEvent.RemoveAllListeners();
            view->OnEndDragEvent.RemoveAllListeners();
            // Remembered when the hand is armed, because dragging changes the sibling index and a
            // cancelled drag has to restore it.
            const int childPosition = view->transform()->GetSiblingIndex();
            engine::Handle<CardVisual> card(view);
            view->OnDragEvent.AddListener(engine::Bind(this, [card](CardPool* pool) {
                if (!card) return;
                // Moves the dragged card to the last place among the mapped cards: 13 cards give
                // index 12.
                card->transform()->SetSiblingIndex(static_cast<int>(pool->instantiatedCards.size()) - 1);
                pool->OnCardDrag(*card);
            }));
            view->OnEndDragEvent.AddListener(engine::Bind(this, [card, callback, childPosition](CardPool* pool) {
                if (!card) return;
                pool->OnCardDragEnd(*card, engine::Bind(pool, [card, callback, childPosition](CardPool* p, bool play) {
                    if (play) {
                        // The card is looked up at the moment of the drop, so a view that has
                        // since left the map plays nothing.
                        if (CardRef chosen = p->CardOf(card.get())) p->CardSelectedToPlay(chosen, callback);
                        return;
                    }
                    engine::Debug::Log("Drag End");
                    // After a cancelled drag the hand first glides back; only when a move
                    // completes does the card regain its sibling index, followed by a second
                    // layout.
                    p->UpdateRevealedCardPosition(false, engine::Bind(p, [card, childPosition](CardPool* again) {
                                                      if (!card) return;
                                                      card->transform()->SetSiblingIndex(childPosition);
                                                      again->UpdateRevealedCardPosition(false);
                                                  }));
                }));
            }));
        }
    }
    for (const auto& held : RevealedCards) {
        CardVisual* view = held.get();
        if (!view) continue;
        // The click handler is bound to the card itself, so a view without exactly one card in the
        // map gets no handler.
        CardRef card = CardOf(view);
        if (!card) {
            engine::Debug::LogError("A hand card has no single entry in the pool's map");
            continue;
        }
        view->OnPointerClickEvent.RemoveAllListeners();
        view->OnPointerClickEvent.AddListener(engine::Bind(this, &CardPool::CardSelectedToPlay, card, callback));
    }
}

void CardPool::CardSelectedToPlay(const CardRef& card, const CardsCallback& callback) {
    // Listeners go before the callback runs, so one choice ends the input, and a callback that
    // arms the hand again keeps its new handlers.
    RemoveListenersFromCards();
    if (callback) callback(CardList{card});
}

void CardPool::RemoveListenersFromCards() {
    for (const auto& held : RevealedCards) {
        CardVisual* view = held.get();
        if (!view) continue;
        for (auto* event : {&view->OnPointerClickEvent, &view->OnBeginDragEvent, &view->OnDragEvent,
                            &view->OnEndDragEvent, &view->OnPointerUpEvent})
            event->RemoveAllListeners();
    }
}

void CardPool::OnCardDrag(CardVisual& view) {
    // The first touch takes precedence over the mouse. Without a main camera the point is
    // converted through the canvas instead.
    const engine::Vector2 screen =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition().xy();
    if (!mainCamera) mainCamera = engine::Camera::main();
    engine::Vector3 world;
    if (mainCamera)
        world = mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
    else
        world = engine::Vector3(engine::Camera::ScreenToCanvas(screen));
    world.z = 0;
    view.transform()->SetPosition(world);
}

void CardPool::OnCardDragEnd(CardVisual& view, const std::function<void(bool)>& callback) {
    // A drop plays the card only when it is more than 40 units above the pivot: with the pivot at
    // 0, a height of 41 plays and 40 does not. A disabled card goes back to the hand.
    const bool play = !view.Disabled() && view.transform()->localPosition().y > PivotLocal().y + 40;
    if (callback) callback(play);
}

// Moves cards from the hand to the table. Cards missing from the map are skipped, but the sound
// and the animation still run, so finishCallback also comes when nothing matched.
void CardPool::PlayCards(const CardList& cards, std::function<void()> finishCallback, bool isSimulating) {
    engine::Debug::Log("InstantiatedCards");
    for (const auto& [card, view] : instantiatedCards) engine::Debug::Log(CardText(*card, "\t"));
    for (const auto& card : cards) {
        if (!card) continue;
        engine::Debug::Log("Card To Play " + CardText(*card, " "));
        const engine::Handle<CardVisual>* view = instantiatedCards.Get(card);
        if (!view) continue;
        // Both played lists grow together, so one index means the same card in each;
        // TakeAwayPlayedCardAnimation depends on that.
        playedCards.push_back(card);
        playedCardVisual.push_back(*view);
        std::erase(RevealedCards, *view);
    }
    PlayTableSound(ICardTableServices::Sound::CardDeal);
    StartRoutine(CardPlayingAnimation(std::move(finishCallback), isSimulating));
}

engine::Routine CardPool::CardPlayingAnimation(std::function<void()> finishCallback, bool isSimulating) {
    const float d = m_UpdatePosMoveDuration;
    const engine::Vector3 rest = target ? target->localPosition() : engine::Vector3::zero();
    // Covers all views on the table, including those of earlier plays that have not been taken
    // away yet.
    for (const auto& held : playedCardVisual) {
        CardVisual* view = held.get();
        if (!view) continue;
        engine::Transform* t = view->transform();
        if (afterPlayParent) t->SetParent(afterPlayParent.get(), true);
        if (isSimulating) {
            // A simulated card was never in the hand, so it starts from its parent's origin,
            // upright, instead of from the dealer.
            t->SetLocalPosition({0, 0, 0});
            t->SetLocalRotation(0);
        }
        engine::tween::MoveLocal(t, rest, d);
        // The two scalings take d / 2.5 + d / 1.5, slightly longer than d: for d = 0.3 that is
        // 0.12 + 0.2 = 0.32 seconds, so the last bit of scaling runs on after the wait below.
        engine::Sequence::Create(t)
            .Append(engine::tween::Scale(t, CardAnimateScaling, d / 2.5f))
            .Append(engine::tween::Scale(t, CardPlayedScaling, d / 1.5f));
        engine::tween::RotateWorld(t, 0, d);
        if (view->Flipped()) view->Flip(0.25f);
        cardType = view->cardType;
    }
    // Closes the gap that the played cards leave in the hand.
    UpdateRevealedCardPosition(false);
    co_await engine::WaitForSeconds(d);
    if (finishCallback) finishCallback();
}

void CardPool::SimulatePlayedCards(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot) {
    // The cards must be in the map before PlayCards looks them up. They skip the queue because
    // they are never revealed in the hand.
    for (const auto& card : cards) AddCardInPool(card, dealerParent, dealerPivot, false);
    PlayCards(cards, {}, true);
}

void CardPool::SimulatePlayedCards(const CardList& cards) {
    SimulatePlayedCards(cards, pRect, dealingPivot);
}

void CardPool::MovePlayedCards(engine::Vector3 position, float duration) {
    for (const auto& view : playedCardVisual)
        if (view) engine::tween::MoveWorld(view->transform(), position, duration);
}

void CardPool::DisabledPlayedCard() {
    for (const auto& view : playedCardVisual)
        if (view) view->SetDisabled(true);
}

void CardPool::PopPlayedCard(std::function<void()> callback, float duration, float delay) {
    auto pulse = engine::Sequence::Create();
    pulse.SetTarget(this);
    for (const auto& view : playedCardVisual) {
        if (!view) continue;
        engine::Transform* t = view->transform();
        t->SetAsLastSibling();
        const engine::Vector3 s = t->localScale();
        // All views swell and shrink together. With a delay of 0.1, a duration of 0.4 and a scale
        // of 0.5, they grow to 0.6 between 0.1 and 0.3 seconds and are back at 0.5 by 0.5.
        pulse.Insert(delay, engine::tween::Scale(t, engine::Vector3{1.2f * s.x, 1.2f * s.y, 0}, duration / 2));
        pulse.Insert(delay + duration / 2, engine::tween::Scale(t, engine::Vector3{s.x, s.y, 0}, duration / 2));
    }
    if (callback) pulse.OnComplete(std::move(callback));
    pulse.Play();
}

void CardPool::TakeAwayPlayedCards(engine::Vector3 position, std::function<void()> finishCallback) {
    StartRoutine(TakeAwayPlayedCardAnimation(position, std::move(finishCallback)));
}

// Waits half a second with the cards in view, then gives them half a second to fly off, shrinking
// to nothing in the first 0.35. The lists are read again after the waits, so new cards should not
// be played before finishCallback.
engine::Routine CardPool::TakeAwayPlayedCardAnimation(engine::Vector3 position, std::function<void()> finishCallback) {
    co_await engine::WaitForSeconds(0.5);
    for (const auto& view : playedCardVisual) {
        if (!view) continue;
        engine::tween::MoveWorld(view->transform(), position, 0.5f);
        engine::tween::Scale(view->transform(), 0.0f, 0.35f);
    }
    co_await engine::WaitForSeconds(0.5);
    CardBuilder* builder = CardBuilder::instance.get();
    for (std::size_t i = 0; i < playedCardVisual.size(); ++i) {
        // A destroyed view arrives as null, which SetCardBack ignores; its card still leaves the
        // map on the next line.
        if (builder) builder->SetCardBack(playedCardVisual[i].get());
        if (i < playedCards.size()) instantiatedCards.erase(playedCards[i]);
    }
    playedCards.clear();
    playedCardVisual.clear();
    if (finishCallback) finishCallback();
}

engine::Vector3 CardPool::getTargetPosition() const {
    const engine::Vector3 p = PivotLocal();
    return transform()->TransformPoint({p.x, p.y - 200, 0});
}

// This position is local to the tail's parent, unlike getTargetPosition and getPlayedCardPos,
// which give world positions.
engine::Vector3 CardPool::GetTargetTailPosition() const {
    return tailPosition ? tailPosition->localPosition() : engine::Vector3::zero();
}

engine::Vector3 CardPool::getPlayedCardPos() const {
    return target ? target->position() : transform()->position();
}

// Empties the pool and returns its views. On an active pool finishCallback comes after the
// animation of 0.25 seconds; on an inactive one it runs before this call returns.
void CardPool::ResetPool(std::function<void()> finishCallback) {
    if (!isActiveAndEnabled()) {
        // No routine runs on an inactive pool: the views go back at once.
        ReturnAllViews();
        if (finishCallback) finishCallback();
        return;
    }
    StartRoutine(ResetAnimations(std::move(finishCallback)));
}

engine::Routine CardPool::ResetAnimations(std::function<void()> finishCallback) {
    for (const auto& view : RevealedCards) {
        if (!view) continue;
        const engine::Vector3 at = view->transform()->localPosition();
        engine::tween::MoveLocal(view->transform(), engine::Vector3{at.x, at.y - 300, 0}, 0.25f);
    }
    for (const auto* list : {&CardsInQueue, &playedCardVisual})
        for (const auto& view : *list)
            if (view) engine::tween::Scale(view->transform(), 0.0f, 0.25f);
    co_await engine::WaitForSeconds(0.25);
    // Only after the wait, since SetCardBack stops a view's motions and hides it at once.
    ReturnAllViews();
    if (finishCallback) finishCallback();
}

// Gathers the views from the map and the three lists. A view is usually in the map and in one list
// as well, so each is added once.
std::vector<CardVisual*> CardPool::HeldViews() const {
    std::vector<CardVisual*> views;
    auto add = [&views](const engine::Handle<CardVisual>& view) {
        if (view && std::find(views.begin(), views.end(), view.get()) == views.end()) views.push_back(view.get());
    };
    for (const auto& [card, view] : instantiatedCards) add(view);
    for (const auto* list : {&RevealedCards, &CardsInQueue, &playedCardVisual})
        for (const auto& view : *list) add(view);
    return views;
}

void CardPool::ReturnAllViews() {
    // The views are handed back before the lists that name them are cleared. Without a builder the
    // lists are still emptied.
    if (CardBuilder* builder = CardBuilder::instance.get())
        for (CardVisual* view : HeldViews()) builder->SetCardBack(view);
    RevealedCards.clear();
    CardsInQueue.clear();
    instantiatedCards.clear();
    playedCards.clear();
    playedCardVisual.clear();
}

}  // namespace ZUNDRA_KIT
