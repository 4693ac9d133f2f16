#pragma once
// The back key for the whole run: in the lobby it offers to quit (after an exit advert), at a table to return to
// the lobby; a second press closes the open question. Screens may switch the key off or take over one press.

#include <functional>

#include "engine/core/Behaviour.h"

namespace Korvel {

class BackButtonPressHandler final : public engine::Behaviour {
public:
    static constexpr const char* kExitPlacement = "Exit_Interstitial";

    /// While true the back key is ignored.
    static inline bool disableBack = false;
    /// When set, the next back press at a table runs it once instead of the question.
    static inline std::function<void()> CustomAction;

    /// True when the press just handled opened a question, false when it closed one.
    bool backButtonToggle = false;
    /// Exit-advert attempts.
    int buttonClick = 0;

private:
    void Update() override;
    void ShowExitAd();
    void ShowExitPrompt();
    void ShowLobbyPrompt();
};

}  // namespace Korvel
