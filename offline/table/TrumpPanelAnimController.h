#pragma once
// The device player's trump choice panel: "Forward" opens it, "Backward" closes it; its five buttons (0 to 3 the
// suits CLUB, DIAMOND, HEART, SPADE, 4 the seventh card) run the stored choice action, if any, and close it.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Korvel {

class TrumpPanelAnimController final : public engine::Behaviour {
public:
    using Choice = std::function<void(int)>;

    /// Fires the trigger and stores the choice action (replacing any earlier one, also with none).
    void RunAnim(const std::string& trigger, Choice choice);
    void TrumpButtonClick(int number);
    /// The end of the closing animation: deactivates the panel and clears the choice action.
    void AnimEvent();

private:
    Choice trumpSelectedAction_;
};

}  // namespace Korvel
