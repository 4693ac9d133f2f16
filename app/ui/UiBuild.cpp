/*
 * Assembles interface objects from a few layers: Box and Stretch create and place an object, Paint
 * and Label add one visual component to it, and TextAt and MakeButton combine these. Two further
 * builders attach animators, one for panels that open and close and one for the turning glow. The
 * builders return the new object or component so that the caller can adjust it or keep it.
 */
#include "app/ui/UiBuild.h"

#include "app/ui/ButtonSound.h"
#include "app/ui/Palette.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Korvel::UiBuild {

using engine::GameObject;

GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetSizeDelta(size);
    go->transform()->SetAnchoredPosition(at);
    return go;
}

GameObject* Stretch(const std::string& name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    // Anchors at the parent's corners with a zero size delta make the rectangle follow the
    // parent's size when that changes.
    go->transform()->SetAnchors({0, 0}, {1, 1});
    go->transform()->SetSizeDelta({0, 0});
    return go;
}

engine::Image* Paint(GameObject* go, engine::Color color, const std::string& sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->SetColor(color);
    image->sprite = sprite;
    return image;
}

engine::Text* Label(GameObject* go, const std::string& text, float size, engine::Color color, engine::FontStyle style) {
    auto* label = go->AddComponent<engine::Text>();
    label->SetText(text);
    label->fontSize = size;
    label->fontStyle = style;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->SetColor(color);
    // A button's label covers the whole button, so a label that took touches would stand between
    // the finger and the button.
    label->raycastTarget = false;
    return label;
}

engine::Text* TextAt(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 at,
                     const std::string& text, float fontSize, engine::Color color, engine::FontStyle style) {
    return Label(Box(name, parent, size, at), text, fontSize, color, style);
}

engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 at,
                           engine::Color color, const std::string& text, std::function<void()> onClick, float fontSize,
                           bool pressedLook) {
    GameObject* go = Box(name, parent, size, at);
    Paint(go, color, "ui/pill");
    auto* button = go->AddComponent<engine::Button>();
    if (pressedLook) go->AddComponent<ButtonSound>();
    // The label is a child object of its own, stretched over the button, which leaves the button's
    // object to the background image.
    Label(Stretch("Text", go->transform()), text, fontSize, Palette::kWhite, engine::FontStyle::Bold);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

engine::Animator* AddInOutAnimator(GameObject* go, float seconds, const std::string& forwardEvent,
                                   const std::string& backwardEvent) {
    using engine::AnimationClip;
    using engine::AnimProperty;
    auto* animator = go->AddComponent<engine::Animator>();
    // Idle has no tracks, so the default state leaves scale and alpha untouched until a trigger
    // arrives.
    animator->AddState("Idle", AnimationClip("Idle", 1, true));
    // Alpha finishes at 60% of the clip: with 0.5 seconds the object is opaque at 0.3 s while the
    // scale is still settling from 0.6 to 1.
    animator->AddState("Forward", AnimationClip("Forward", seconds)
                                      .Track(AnimProperty::Scale, {{0, 0.6f, engine::Ease::OutBack}, {seconds, 1}})
                                      .Track(AnimProperty::Alpha, {{0, 0}, {seconds * 0.6f, 1}})
                                      .EndEvent(forwardEvent));
    // The mirror of Forward, except that alpha takes the full length, so the object does not
    // vanish before the shrink and its end event.
    animator->AddState("Backward", AnimationClip("Backward", seconds)
                                       .Track(AnimProperty::Scale, {{0, 1, engine::Ease::InBack}, {seconds, 0.6f}})
                                       .Track(AnimProperty::Alpha, {{0, 1}, {seconds, 0}})
                                       .EndEvent(backwardEvent));
    animator->AddTriggerTransition("", "Forward", "Forward");
    animator->AddTriggerTransition("", "Backward", "Backward");
    animator->SetDefaultState("Idle");
    return animator;
}

engine::Animator* SpinningGlow(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                               engine::Vector2 at) {
    GameObject* glow = Box(name, parent, size, at);
    Paint(glow, Palette::kGold, "ui/glow")->raycastTarget = false;
    auto* spin = glow->AddComponent<engine::Animator>();
    // The turn ends at -360 degrees, the same angle as 0, so the loop repeats without a jump. The
    // last argument names the float that scales the speed, and must match the name hashed in
    // GlowSpeedParameter.
    spin->AddState("Spin",
                   engine::AnimationClip("Spin", 8, true).Track(engine::AnimProperty::Rotation, {{0, 0}, {8, -360}}),
                   "SpeedMultiplier");
    return spin;
}

int GlowSpeedParameter() {
    static const int id = engine::Animator::StringToHash("SpeedMultiplier");
    return id;
}

}  // namespace Korvel::UiBuild
