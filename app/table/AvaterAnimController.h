/*
 * Each public method passes one fixed trigger name to a single private helper, which sets it on
 * the animator and does nothing while the animator handle is empty.
 */
#pragma once
// The component on each character template: fires the character's reactions on its animator.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace AnimAvater {

class AvaterAnimController final : public engine::Behaviour {
public:
    // These strings must match the trigger names in the character's animator exactly, since the
    // lookup is by text.
    static constexpr const char* idle = "idle";
    static constexpr const char* smile = "smile";
    static constexpr const char* laughing = "laughing";
    static constexpr const char* angry = "angry";
    static constexpr const char* cry = "cry";
    static constexpr const char* surprise = "surprise";

    void Idle() { Fire(idle); }
    void Smile() { Fire(smile); }
    void Laughing() { Fire(laughing); }
    void Angry() { Fire(angry); }
    void Cry() { Fire(cry); }
    void Surprise() { Fire(surprise); }

    engine::Handle<engine::Animator> animator;

private:
    void Fire(const char* trigger) {
        if (animator) animator->SetTrigger(trigger);
    }
};

}  // namespace AnimAvater
