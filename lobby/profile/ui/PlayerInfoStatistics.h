#pragma once
// The statistics tab: the backend's profile counters as totals, a win percentage, an average bid and a play
// style, and the play time, which raises the backend's longest-game counter when the device has counted more.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "platform/json/Json.h"

namespace Profile {

class PlayerInfoStatistics final : public engine::Behaviour {
public:
    /// Average bids below this are defensive, above kAggressive aggressive, between them general.
    static constexpr float kDefensive = 18, kAggressive = 18.5f;

    /// The login's profile counters, when there are any, then the play style.
    void StartIt();
    /// Each text whose counter is present; the others keep what they show.
    void ShowData(const platform::json::Tree& profile);
    void ShowBehavior();

    // Scene data.
    engine::Handle<engine::Text> gameStart, gameComplete, winPercentage, fullBoardWin, avarageBidCall, singleHandWin,
        doubleWin, redoubleWin, totalHandWin, highestGameTime;
    engine::Handle<engine::GameObject> general, aggressive, defensive;
    /// The average bid of more than three bid calls; kept from the last such count otherwise.
    float behavior = 18.3f;
};

}  // namespace Profile
