#pragma once
// One seat's cards on the online table: the hand as shown (the device's cards face up, the other seats'
// placeholders face down), the queue of dealt cards not yet in the hand, and the cards the seat put on the table
// in the current trick. Views come from the card builder and go back to it; the pool never destroys one.
// Operations that cannot go on stop at their start, log and answer an error; nothing throws.

#include <functional>
#include <vector>

#include "cardgame/kit/CardType.h"
#include "cardgame/kit/OrderedMap.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Result.h"
#include "engine/ui/Camera.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/model/KVCardMP.h"

namespace KorvelMP {

using ZUNDRA_KIT::PoolStyle;

class KVCardPoolMP final : public engine::Behaviour {
public:
    using ScreenRect = engine::Handle<engine::Transform>;
    using View = engine::Handle<KVCardVisualMP>;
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
    float m_revealDuration = 0.35f;
    float m_UpdatePosMoveDuration = 0.25f;
    float m_UpdatePosRotateDuration = 0.25f;
    engine::Handle<engine::Transform> tailPosition;
    /// Every card object placed under `beforePlayParent` since the last Clean.
    std::vector<engine::Handle<engine::GameObject>> distributedCardObjects;
    engine::Handle<engine::GameObject> ChatEmotes;

    // Run-time state.
    std::vector<View> RevealedCards;
    std::vector<View> CardsInQueue;
    /// Keys compared by identity.
    ZUNDRA_KIT::OrderedMap<CardRef, View> instantiatedCards;
    CardList playedCards;
    std::vector<View> playedCardVisual;
    ScreenRect pRect;
    /// Declared for the seats; the pool never raises it.
    engine::Event<> OnMatchNotFound;

    const ZUNDRA_KIT::OrderedMap<CardRef, View>& InstantiatedCards() const { return instantiatedCards; }
    float RevealDuration() const { return m_revealDuration; }
    float UpdatePosMoveDuration() const { return m_UpdatePosMoveDuration; }
    float UpdatePosRotateDuration() const { return m_UpdatePosRotateDuration; }
    engine::Camera* mainCam();

    // Positions.
    /// The world point 200 below the pivot, where a trick this seat wins is gathered.
    engine::Vector3 getTargetPosition() const;
    engine::Vector3 getPlayedCardPos() const;
    engine::Vector3 GetTargetTailPosition() const;

    // Dealing and the hand.
    /// Takes the card's spare view and puts it, small and face down, at the dealer; an error when no spare fits.
    engine::Status AddCardInPool(const CardRef& card, ScreenRect dealerParent, ScreenRect dealerPivot, bool addInQueue,
                                 bool anim);
    /// Stops at the first card without a spare view.
    engine::Status AddCardsInPool(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot, bool anim);
    void RevealCardsFromQueue(int count, bool anim);
    void RevealAllCardsFromQueue(bool anim);
    /// Lays the hand out as a row or a fan; `callback` runs as each view's move ends.
    void UpdateRevealedCardPosition(bool makeSound, std::function<void()> callback, bool enableAnim);
    /// Puts the hand's views at their spots in the row or fan at once, dropping their pending motions: they are
    /// drawn there from this frame on.
    void PlaceRevealedCards();
    /// Reorders the hand to `cards`, lays it out and runs `action`; an error (nothing moved) when a card has no
    /// view.
    engine::Status SyncRevealedCards(const CardList& cards, bool anim, std::function<void()> action = {});

    // Input on the device player's hand.
    /// Arms every revealed view; one tap reports its card and disarms the hand. An error (nothing armed) when a
    /// view is not the value of exactly one entry.
    engine::Status GetPlayedCardsFromPlayerInput(CardsCallback playedCardsCallback, bool dragToPlay);
    void CardSelectedToPlay(const CardRef& card, const CardsCallback& playedCardsCallback);
    void AICardSelectedToPlay(const CardRef& card, const CardsCallback& playedCardsCallback) {
        CardSelectedToPlay(card, playedCardsCallback);
    }
    void RemoveListenersFromCards();
    /// The view follows the first touch.
    void OnCardDrag(KVCardVisualMP& view);
    /// True when the view is enabled and lies more than 40 above the pivot.
    void OnCardDragEnd(KVCardVisualMP& view, const std::function<void(bool)>& callback);

    // Playing, the trick and resetting.
    virtual void PlayCards(const CardList& cards, std::function<void()> finishCallback, bool isSimulating, bool anim);
    /// A new view of `card` straight at `playedCardRect`; it joins the builder's spares when handed back.
    void MakeAndPlayCard(const CardRef& card, ScreenRect playedCardRect, std::function<void()> action = {});
    virtual void SimulatePlayedCards(const CardList& cards, ScreenRect dealerParent, ScreenRect dealerPivot);
    void DisabledPlayedCard();
    void MovePlayedCards(engine::Vector3 position, float duration);
    void PopPlayedCard(std::function<void()> callback, bool anim, float duration, float delay);
    void TakeAwayPlayedCards(engine::Vector3 position, std::function<void()> finishCallback, bool anim);
    /// The reset routine; start it on the pool. It stops with an error when a played card has no view.
    engine::Routine ResetAnimations(std::function<void()> finishCallback, bool anim);
    void ResetPool(std::function<void()> finishCallback, bool anim);
    /// The reset without a routine or a wait.
    engine::Status ResetAnimations(std::function<void()> finishCallback);
    /// Stops the pool's routines and forgets its lists (not `playedCardVisual`); views stay where they are.
    void Clean();

    // Members the table does not use.
    void FlipCard(int index, bool anim);
    void UnFlipCard(int index, bool anim);
    void FlipAllCards(bool anim, const std::vector<int>* except = nullptr);
    void UnFlipAllCards(const std::vector<int>* except = nullptr);
    bool IsFlipped(int index) const;
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
    }
    void DebugCardVisualAndICards(const CardList&) {}

private:
    /// Where the view `i` of a hand of `n` lies, its tilt and its move's length.
    struct Spot {
        engine::Vector3 at;
        float tilt = 0;
        float moveTime = 0;
    };
    Spot SpotOf(int i, int n) const;
    engine::Transform* HandParent() const;
    engine::Vector3 PivotLocal() const;
    /// The card whose view this is; null unless exactly one entry maps to it.
    CardRef CardOf(const KVCardVisualMP* view) const;
    /// Puts every played view on the table with motions of `d` seconds.
    void LayPlayedCards(bool isSimulating, float d);
    engine::Routine PlayRoutine(std::function<void()> finishCallback, float d);
    engine::Routine TakeAwayRoutine(engine::Vector3 position, std::function<void()> finishCallback, bool anim);
    void ArmDrag(KVCardVisualMP* view, const CardsCallback& playedCardsCallback);
    void DragEnded(const View& view, int drawOrder, const CardsCallback& playedCardsCallback);
    /// An error naming the first played card without a view.
    engine::Status CheckPlayedViews() const;
    /// Hands every view the pool holds back to the builder and clears the five collections.
    void ReturnAllViews();
    void PlayClip(bool sort) const;

    engine::Handle<engine::Camera> _mainCam;
};

}  // namespace KorvelMP
