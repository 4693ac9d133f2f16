#pragma once
// The offline trick: decides it by the card rules, credits its points to the winning team, tells the table,
// and ends the deal at once when a single hand is lost.

#include <functional>

#include "cardgame/kit/Round.h"
#include "cardgame/rules/IKorvelTrickHost.h"
#include "engine/core/InterfaceRef.h"
#include "engine/routine/Routine.h"

namespace Korvel {

class KorvelRound final : public ZUNDRA_KIT::Round {
public:
    void OnRoundInitialized() override;
    void StartRound() override;
    int GetWinnerPlayerIndex() override;
    void onAllHandCompleted() override;
    void SetStarter(int seat) { currentPlayerIndex = seat; }

    /// The deal engine; found on the object "Game" when the trick wakes, or set by the scene data.
    void SetGame(IKorvelTrickHost* host);
    IKorvelTrickHost* game() const { return game_.get(); }

    /// Waits `seconds` of scaled time, then runs `action`.
    static engine::Routine DelayedAction(double seconds, std::function<void()> action);

private:
    void Awake() override;

    engine::InterfaceRef<IKorvelTrickHost> game_;
};

}  // namespace Korvel
