/*
 * Builds the announcement panel and runs its open, wait and close cycle. The long SetPanel stores
 * the texts, the wait mode and the callback, then fires "Forward". The end of that clip reaches
 * ForwardEvent, which arms a tap or starts the timed close; both lead to "Backward", whose end
 * reaches BackwardEvent, where the child is hidden and the callback runs.
 */
#include "app/table/KorvelMarriagePanel.h"

#include <utility>

#include "app/table/MarriageEvents.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace Korvel {

KorvelMarriagePanel* KorvelMarriagePanel::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Box("KorvelMarriagePanel", parent, {900, 380}, {0, 150});
    auto* panel = root->AddComponent<KorvelMarriagePanel>();

    engine::GameObject* shown = Stretch("Panel", root->transform());
    engine::GameObject* bg = Stretch("BG", shown->transform());
    Paint(bg, kPanel, "ui/round");
    panel->BG = bg;
    Paint(Box("Crown", shown->transform(), {120, 120}, {0, 110}), engine::Color::white(), "icon/trophy");
    panel->text1 = Label(Box("text1", shown->transform(), {860, 90}, {0, -5}), "", 54, kGold, engine::FontStyle::Bold);
    panel->text2 = Label(Box("text2", shown->transform(), {860, 70}, {0, -100}), "", 40, engine::Color::white());
    // The listener holds a handle rather than a bare pointer, so a tap after the panel is gone
    // does nothing.
    engine::Handle<KorvelMarriagePanel> self = panel;
    shown->AddComponent<engine::Button>()->onClick.AddListener([self] {
        if (self) self->UserOnClick();
    });
    panel->anim = AddInOutAnimator(shown, 0.35f, "ForwardEvent", "BackwardEvent");
    shown->AddComponent<MarriageEvents>();
    shown->SetActive(false);
    return panel;
}

void KorvelMarriagePanel::Awake() {
    instance.Claim(this);
}

void KorvelMarriagePanel::OnDestroy() {
    instance.Release(this);
}

void KorvelMarriagePanel::SetPanel(const std::string& t1, const std::string& t2, std::function<void()> callback,
                                   bool waitForUserInput_) {
    SetPanel(t1, t2);
    waitForUserInput = waitForUserInput_;
    endCallback = std::move(callback);
    // BackwardEvent leaves this object inactive, so it is switched on before the trigger is fired.
    if (anim) anim->gameObject()->SetActive(true);
    RunAnim("Forward");
}

void KorvelMarriagePanel::SetPanel(const std::string& t1, const std::string& t2) {
    if (text1) text1->SetText(t1);
    if (text2) text2->SetText(t2);
}

void KorvelMarriagePanel::RunAnim(const std::string& trigger) {
    // Dropping the listeners first means taps during either clip do nothing, and a second tap
    // cannot fire "Backward" again.
    userClickEvent.Clear();
    if (anim) anim->SetTrigger(trigger);
}

void KorvelMarriagePanel::ForwardEvent() {
    if (!waitForUserInput) {
        StartRoutine(DelayedAction([this] { RunAnim("Backward"); }, kAutoCloseSeconds));
        return;
    }
    userClickEvent.Add([this] { RunAnim("Backward"); });
}

void KorvelMarriagePanel::UserOnClick() {
    userClickEvent.Raise();
}

void KorvelMarriagePanel::BackwardEvent() {
    if (anim) anim->gameObject()->SetActive(false);
    if (endCallback) {
        // The callback may call SetPanel and replace endCallback, so a copy is run. The child is
        // already hidden, so a panel reopened there stays open.
        auto callback = endCallback;
        callback();
    }
}

engine::Routine KorvelMarriagePanel::DelayedAction(std::function<void()> action, float delay) {
    return engine::WaitThenCall(delay, std::move(action));
}

}  // namespace Korvel
