#pragma once
// The bidding of a deal, run over the seats from a starting seat.

#include <functional>

#include "cardgame/kit/Player.h"
#include "engine/core/Behaviour.h"

namespace ZUNDRA_KIT {

class Call : public engine::Behaviour {
public:
    /// Seats take part through IPlayerCall; `completion` runs when a bid has won.
    virtual void StartCallIteration(const PlayerList& players, int startIndex, std::function<void()> completion) = 0;

protected:
    Call() = default;
    Call(const Call&) = default;
};

}  // namespace ZUNDRA_KIT
