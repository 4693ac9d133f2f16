#pragma once
// One seat's hand on the table screen: takes card views from the card builder, lays them out in a row or a fan,
// reveals dealt cards from the dealing point, flips and reorders them, lets the device's player play a card by
// tap or drag, moves played cards to the table and takes a finished trick away toward its winner.

#include <functional>
#include <vector>

#include "cardgame/kit/CardPoolBase.h"
#include "cardgame/kit/CardType.h"
#include "cardgame/kit/CardVisual.h"
#include "cardgame/kit/ICard.h"
#include "cardgame/kit/OrderedMap.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Camera.h"

namespace ZUNDRA_KIT {

class CardPool final : public CardPoolBase {
public:
    using ScreenRect = engine::Handle<engine::Transform>;
    using CardsCallback = std::function<void(const CardList& cards)>;

    // Scene settings.
    PoolStyle poolStyle = PoolStyle::STRAIGHT;
    float CardSpacing = 100;
    engine::Vector3 CardScaling = engine::Vector3::one();
    int m_CardCapacity = 13;
    float m_CurveAngleOffset = 9;
    float m_LocalAngleOffset = 10;
    float m_CurveRadiusMultiplier = 25;
    engine::Vector3 CardPlayedScaling = engine::Vector3::one();
    engine::Vector3 CardAnimateScaling = engine::Vector3::one();
    ScreenRect pivot;
    ScreenRect dealingPivot;
    ScreenRect target;
    /// Parent of the hand's cards; the pool itself when empty.
    engine::Handle<engine::Transform> beforePlayParent;
    engine::Handle<engine::Transform> afterPlayParent;
    engine::Handle<engine::Transform> tailPosition;
    float m_revealDuration = 0.35f;
    float m_UpdatePosMoveDuration = 0.25f;
    float m_UpdatePosRotateDuration = 0.25f;
    engine::Handle<engine::GameObject> ChatEmotes;
    ScreenRect pRect;

    // Run-time state.
    std::vector<engine::Handle<CardVisual>> RevealedCards;
    std::vector<engine::Handle<CardVisual>> CardsInQueue;
    OrderedMap<CardRef, engine::Handle<CardVisual>> instantiatedCards;
    CardList playedCards;
    std::vector<engine::Handle<CardVisual>> playedCardVisual;
    /// Raised when a hand sync finds a card without a view.
    engine::Event<> OnMatchNotFound;

    const OrderedMap<CardRef, engine::Handle<CardVisual>>& InstantiatedCards() const { return instantiatedCards; }
    float RevealDuration() const { return m_revealDuration; }
    float UpdatePosMoveDuration() const { return m_UpdatePosMoveDuration; }
    float UpdatePosRotateDuration() const { return m_UpdatePosRotateDuration; }

    /// Takes the card's view from the builder and puts it, small and face down, at the dealing point.
    void AddCardInPool(const CardRef& card, ScreenRect dealerParent, ScreenRect dealerPivot, bool addInQueue);
    void AddCardsInPool(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot);
    /// Moves up to `count` queued cards into the hand, at its centre.
    void RevealCardsFromQueue(int count);
    void RevealAllCardsFromQueue();
    /// Lays the hand out anew; `callback` runs at the end of each card's move.
    virtual void UpdateRevealedCardPosition(bool makeSound, std::function<void()> callback = {});
    /// Turns face up every hand card whose index is not in `except`.
    void FlipAllCards(const std::vector<int>& except = {});
    void FlipCard(int index);
    void UnFlipAllCards(const std::vector<int>& except = {});
    void UnFlipCard(int index);
    /// Reorders the hand to `cards` and lays it out.
    void SyncRevealedCards(const CardList& cards);
    /// Arms the hand: a tap, or with `dragToPlay` a drag upward, chooses a card and disarms the hand.
    void GetPlayedCardsFromPlayerInput(CardsCallback callback, bool dragToPlay);
    /// Plays the cards to this seat's place on the table, then `finishCallback`.
    virtual void PlayCards(const CardList& cards, std::function<void()> finishCallback, bool isSimulating);
    /// Puts cards played before a resume straight onto the table.
    virtual void SimulatePlayedCards(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot);
    void SimulatePlayedCards(const CardList& cards) override;
    void MovePlayedCards(engine::Vector3 position, float duration) override;
    void DisabledPlayedCard() override;
    void PopPlayedCard(std::function<void()> callback, float duration, float delay) override;
    void TakeAwayPlayedCards(engine::Vector3 position, std::function<void()> finishCallback) override;
    /// The world point 200 units below the pivot.
    engine::Vector3 getTargetPosition() const override;
    engine::Vector3 GetTargetTailPosition() const override;
    engine::Vector3 getPlayedCardPos() const override;
    /// Returns every view to the builder after a short exit motion, then `finishCallback`.
    void ResetPool(std::function<void()> finishCallback) override;
    /// Disarms the hand and calls `callback` with the card alone.
    void CardSelectedToPlay(const CardRef& card, const CardsCallback& callback);
    void RemoveListenersFromCards();
    /// The card follows the first touch.
    void OnCardDrag(CardVisual& view);
    /// Whether the drag ends high enough to play the card (never for a disabled card).
    void OnCardDragEnd(CardVisual& view, const std::function<void(bool)>& callback);

    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
    }

private:
    engine::Routine CardPlayingAnimation(std::function<void()> finishCallback, bool isSimulating);
    engine::Routine TakeAwayPlayedCardAnimation(engine::Vector3 position, std::function<void()> finishCallback);
    engine::Routine ResetAnimations(std::function<void()> finishCallback);

    engine::Transform* HandParent() const;
    engine::Vector3 PivotLocal() const;
    /// The card whose view this is; null unless exactly one entry maps to it.
    CardRef CardOf(const CardVisual* view) const;
    /// Every view the pool holds, each once: the map's, then any held in its lists without an entry.
    std::vector<CardVisual*> HeldViews() const;
    /// Gives every held view back to the builder and empties the lists.
    void ReturnAllViews();

    /// Looked up on the first drag and kept.
    engine::Handle<engine::Camera> mainCamera;
};

}  // namespace ZUNDRA_KIT
