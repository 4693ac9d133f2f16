#pragma once
// Takes a finished trick away: greys the losers' cards, flares a revealed trump that won, pulses the winner's
// card, draws every played card to the table's centre and sends them to the winner with the tail particle, and
// hands the views back to the card builder. The server decides the trick; this only shows it.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/InterfaceRef.h"
#include "engine/routine/Routine.h"
#include "online/cards/IKVTrickSeat.h"
#include "online/model/RoundData.h"

namespace KorvelMP {

class KVRoundMP final : public engine::Behaviour {
public:
    static constexpr float kGatherDelay = 0.75f;
    static constexpr float kToCentreSeconds = 0.35f;
    static constexpr float kPulseSeconds = 0.4f;
    static constexpr float kPulseDelay = 0.1f;

    std::shared_ptr<RoundData> currentRoundData = NewRoundData();
    /// The four seats in local order.
    std::vector<engine::InterfaceRef<IKVTrickSeat>> players;

    /// `callback` runs once the gathering has started (about 0.75 s after an animated call), not when the cards
    /// reach the winner. A winner index no seat has is logged and nothing moves.
    void TakeAwayPlayedRoundCards(int winnerPlayerIndex, std::function<void()> callback, bool anim);

private:
    IKVTrickSeat* SeatAt(int index) const;
    engine::Routine Gather(int winnerPlayerIndex, std::function<void()> callback, bool anim);
    void SendToWinner(int winnerPlayerIndex, bool anim);
};

}  // namespace KorvelMP
