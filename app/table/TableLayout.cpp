/*
 * Assembles two pieces that table widgets share: a labelled pill button and an animator with a
 * resting, an entering and a leaving state. The button comes back without a click listener, so the
 * caller adds its own. The animator reports the end of each movement by the event names passed in,
 * and the caller has to handle them.
 */
#include "app/table/TableLayout.h"

#include "app/ui/ButtonSound.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Korvel::TableLayout {

using engine::GameObject;

engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                           engine::Vector2 at, engine::Color color, const std::string& text, bool pressedLook) {
    GameObject* go = Box(name, parent, size, at);
    Paint(go, color, "ui/pill");
    auto* button = go->AddComponent<engine::Button>();
    if (pressedLook) go->AddComponent<ButtonSound>();
    // The label fills the whole button, so the text area follows the size passed in.
    Label(Stretch("Text", go->transform()), text, 48, engine::Color::white(), engine::FontStyle::Bold);
    return button;
}

engine::Animator* AddInOutAnimator(GameObject* go, float seconds, const std::string& forwardEvent,
                                   const std::string& backwardEvent) {
    using engine::AnimationClip;
    using engine::AnimProperty;
    auto* animator = go->AddComponent<engine::Animator>();
    // Idle has no tracks, so it leaves scale and alpha alone until a trigger arrives.
    animator->AddState("Idle", AnimationClip("Idle", 1, true));
    // The fade ends before the growth does: with seconds at 0.5, alpha is full at 0.3 s and scale
    // at 0.5 s.
    animator->AddState("Forward", AnimationClip("Forward", seconds)
                                      .Track(AnimProperty::Scale, {{0, 0.6f, engine::Ease::OutBack}, {seconds, 1}})
                                      .Track(AnimProperty::Alpha, {{0, 0}, {seconds * 0.6f, 1}})
                                      .EndEvent(forwardEvent));
    animator->AddState("Backward", AnimationClip("Backward", seconds)
                                       .Track(AnimProperty::Scale, {{0, 1, engine::Ease::InBack}, {seconds, 0.6f}})
                                       .Track(AnimProperty::Alpha, {{0, 1}, {seconds, 0}})
                                       .EndEvent(backwardEvent));
    // The empty source name stands for any state, so a panel can be sent out while it is still
    // coming in.
    animator->AddTriggerTransition("", "Forward", "Forward");
    animator->AddTriggerTransition("", "Backward", "Backward");
    animator->SetDefaultState("Idle");
    return animator;
}

}  // namespace Korvel::TableLayout
