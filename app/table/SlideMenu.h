#pragma once
// Moves, turns and scales a menu between where it stood when it started and a target place, animated or at once.
// Positions and rotations are local to the menu's parent, both ways and in both modes.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Korvel {

class SlideMenu final : public engine::Behaviour {
public:
    struct AnimationProperty {
        bool m_Enabled = true;
        engine::Vector3 m_Target;
        float m_ShowDelay = 0;
        float m_ShowDuration = 0.3f;
        float m_HideDelay = 0;
        float m_HideDuration = 0.3f;
        engine::Ease m_ShowEase = engine::Ease::OutQuad;
        engine::Ease m_HideEase = engine::Ease::InQuad;
    };

    /// To the targets of the enabled properties: at once, or by tweens at their show delays.
    void Show(bool instant);
    /// Back to the recorded place, rotation and scale: at once, or by tweens at their hide delays.
    void Hide(bool instant);

    AnimationProperty m_PositionAnimationProp;
    AnimationProperty m_RotationAnimationProp;
    AnimationProperty m_ScaleAnimationProp{true, engine::Vector3::one()};

    engine::Vector3 initialPosition;
    engine::Vector3 initialRotation;
    engine::Vector3 initialScale = engine::Vector3::one();
    engine::Sequence showHideSequence;

private:
    void Start() override;
    /// Takes the resting values once; a Show before the first frame takes them first.
    void Record();
    void Play(bool show);
    /// Sets the enabled properties at once.
    void Place(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale);

    bool recorded_ = false;
};

}  // namespace Korvel
