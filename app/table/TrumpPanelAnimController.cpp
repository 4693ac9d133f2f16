/*
 * Opens and closes the trump panel and hands the pressed number to the action stored by RunAnim.
 * Both RunAnim and a button press end in Fire, which sets whether the panel takes touches and then
 * triggers the animator. The panel is deactivated by AnimEvent when the "Backward" clip ends, or
 * directly when there is no animator.
 */
#include "app/table/TrumpPanelAnimController.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Korvel {

void TrumpPanelAnimController::RunAnim(const std::string& trigger, Choice choice) {
    TrumpSelectedAction = std::move(choice);
    Fire(trigger);
}

void TrumpPanelAnimController::TrumpButtonClick(int number) {
    // Taken out before it runs, so an action that opens the panel again keeps the action it stores.
    Choice choice = std::move(TrumpSelectedAction);
    TrumpSelectedAction = nullptr;
    if (choice) choice(number);
    Fire("Backward");
}

void TrumpPanelAnimController::AnimEvent() {
    // Also drops an action nobody chose from, so it cannot answer for a later opening.
    TrumpSelectedAction = nullptr;
    gameObject()->SetActive(false);
}

void TrumpPanelAnimController::Fire(const std::string& trigger) {
    if (trigger == "Forward") {
        // Activated before the trigger is set, because the panel was deactivated when it last
        // closed.
        gameObject()->SetActive(true);
        SetPressable(true);
    } else if (trigger == "Backward") {
        // A second press while the panel plays out would answer twice.
        SetPressable(false);
    }
    if (!anim) {
        if (trigger == "Backward") AnimEvent();
        return;
    }
    ListenToAnimator();
    anim->SetTrigger(trigger);
}

void TrumpPanelAnimController::ListenToAnimator() {
    // Called on each trigger, so this keeps a single subscription per animator; when anim changes,
    // the old one is removed first.
    if (listened_.get() == anim.get()) return;
    if (listened_) listened_->clipEnded.Remove(clipEnded_);
    listened_ = anim;
    clipEnded_ = anim->clipEnded.Add(engine::Bind(this, [](TrumpPanelAnimController* panel, const std::string& state) {
        if (state == "Backward") panel->AnimEvent();
    }));
}

void TrumpPanelAnimController::SetPressable(bool on) {
    auto* group = GetComponent<engine::CanvasGroup>();
    // Without a group nothing blocks presses, so there is nothing to switch back on. The group is
    // added at the first closing.
    if (!group && on) return;
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = on;
}

void TrumpPanelAnimController::OnDestroy() {
    if (listened_) listened_->clipEnded.Remove(clipEnded_);
}

}  // namespace Korvel
