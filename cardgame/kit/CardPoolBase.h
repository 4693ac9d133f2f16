#pragma once
// What the match and trick framework asks of a seat's hand on screen. The hand layout component (CardPool)
// derives from this class and supplies the motion; the framework only orders the steps and waits for the
// callbacks, so its logic runs, and is tested, with any implementation of these operations.

#include <functional>

#include "cardgame/kit/CardType.h"
#include "cardgame/kit/ICard.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace ZUNDRA_KIT {

class CardPoolBase : public engine::Behaviour {
public:
    /// Suit of the card this seat played last; NONE at first.
    CardType cardType = CardType::NONE;

    /// Returns every card view of the seat and calls `finishCallback` when done.
    virtual void ResetPool(std::function<void()> finishCallback) = 0;
    /// Puts cards played before a resume straight onto the table.
    virtual void SimulatePlayedCards(const CardList& cards) = 0;
    /// Greys the seat's played card.
    virtual void DisabledPlayedCard() = 0;
    /// The winner's pulse over `duration` after `delay`, then `callback`.
    virtual void PopPlayedCard(std::function<void()> callback, float duration, float delay) = 0;
    virtual void MovePlayedCards(engine::Vector3 position, float duration) = 0;
    /// Takes the played card to `position`, then `finishCallback`.
    virtual void TakeAwayPlayedCards(engine::Vector3 position, std::function<void()> finishCallback) = 0;
    virtual engine::Vector3 getTargetPosition() const = 0;
    virtual engine::Vector3 GetTargetTailPosition() const = 0;
    virtual engine::Vector3 getPlayedCardPos() const = 0;

protected:
    CardPoolBase() = default;
    CardPoolBase(const CardPoolBase&) = default;
};

}  // namespace ZUNDRA_KIT
