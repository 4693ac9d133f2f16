#pragma once
// The device player's trump choice panel. Open: RunAnim("Forward", {}); close: RunAnim("Backward", {}).
// Each of the five buttons (0..3 the suits CLUB, DIAMOND, HEART, SPADE; 4 the seventh card) calls TrumpButtonClick.

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace Korvel {

class TrumpPanelAnimController final : public engine::Behaviour {
public:
    using Choice = std::function<void(int)>;

    /// Plays the panel in and out; its "Backward" clip ending closes the panel. It may sit on a child (the
    /// window). Without one the panel opens and closes at once.
    engine::Handle<engine::Animator> anim;
    /// The pending choice action, from RunAnim to the first choice, a later RunAnim or the end of closing.
    Choice TrumpSelectedAction;

    /// Fires the trigger ("Forward" also activates the panel) and stores the choice action, replacing any
    /// earlier one, also with none.
    void RunAnim(const std::string& trigger, Choice choice);
    /// Runs the stored choice action with the number, if there is one, clears it and closes the panel.
    void TrumpButtonClick(int number);
    /// The end of the closing animation: deactivates the panel and clears the choice action.
    void AnimEvent();

private:
    void OnDestroy() override;
    void Fire(const std::string& trigger);
    void ListenToAnimator();
    void SetPressable(bool on);

    engine::Handle<engine::Animator> listened_;
    engine::Subscription clipEnded_;
};

}  // namespace Korvel
