/*
 * Switches a menu between its recorded resting transform and the target values, either directly
 * through Place or with a tween sequence built by Play. Show and Hide both call Record first,
 * because the resting values have to be read before anything moves the menu. Position, rotation
 * and scale are independent: a disabled one is left as it is in both modes.
 */
#include "app/table/SlideMenu.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void SlideMenu::Start() {
    Record();
}

void SlideMenu::Record() {
    // Start, Show and Hide all come through here and the first one wins; a later reading could
    // take a shown place for the resting one.
    if (recorded_) return;
    recorded_ = true;
    initialPosition = transform()->localPosition();
    initialRotation = transform()->localEulerAngles();
    initialScale = transform()->localScale();
}

void SlideMenu::Show(bool instant) {
    Record();
    if (instant)
        Place(m_PositionAnimationProp.m_Target, m_RotationAnimationProp.m_Target, m_ScaleAnimationProp.m_Target);
    else
        Play(true);
}

void SlideMenu::Hide(bool instant) {
    Record();
    if (instant)
        Place(initialPosition, initialRotation, initialScale);
    else
        Play(false);
}

void SlideMenu::Place(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale) {
    engine::Transform* t = transform();
    if (m_PositionAnimationProp.m_Enabled) t->SetLocalPosition(position);
    if (m_RotationAnimationProp.m_Enabled) t->SetLocalEulerAngles(rotation);
    if (m_ScaleAnimationProp.m_Enabled) t->SetLocalScale(scale);
}

void SlideMenu::Play(bool show) {
    // The running sequence is ended first, so two sequences never drive the same transform.
    if (showHideSequence.IsPlaying()) showHideSequence.Kill(true);
    engine::Transform* t = transform();
    showHideSequence = engine::Sequence::Create(gameObject());
    // Delay and ease follow the direction. Insert places each tween at its own delay, so they
    // overlap: with the default values all three start at 0 and end at 0.3 s.
    auto add = [&](const AnimationProperty& p, engine::Tween tween) {
        tween.SetEase(show ? p.m_ShowEase : p.m_HideEase);
        showHideSequence.Insert(show ? p.m_ShowDelay : p.m_HideDelay, tween);
    };
    const AnimationProperty& move = m_PositionAnimationProp;
    const AnimationProperty& turn = m_RotationAnimationProp;
    const AnimationProperty& grow = m_ScaleAnimationProp;
    if (move.m_Enabled)
        add(move, engine::tween::MoveLocal(t, show ? move.m_Target : initialPosition,
                                           show ? move.m_ShowDuration : move.m_HideDuration));
    // Only the z angle is tweened; the x and y targets count in the instant mode alone.
    if (turn.m_Enabled)
        add(turn, engine::tween::Rotate(t, (show ? turn.m_Target : initialRotation).z,
                                        show ? turn.m_ShowDuration : turn.m_HideDuration));
    if (grow.m_Enabled)
        add(grow, engine::tween::Scale(t, show ? grow.m_Target : initialScale,
                                       show ? grow.m_ShowDuration : grow.m_HideDuration));
    showHideSequence.Play();
}

}  // namespace Korvel
