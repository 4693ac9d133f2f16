#pragma once
// The states of the eight animated characters (0..7) on an animator whose object shows an Image.
// "idle" loops with a slow breath; "smile", "laughing", "angry", "cry" and "surprise" are triggers of the same
// name, each playing its reaction once before going back to idle. Every state shows the picture
// "char/<character>/<state>".

#include "engine/anim/Animator.h"

namespace engine {

class CharacterClips {
public:
    static constexpr int kCharacters = 8;
    /// Replaces the animator's states with those of `character` (clamped to 0..7) and starts idling.
    static void Build(Animator& animator, int character);
    /// Seconds a reaction plays before idling again.
    static constexpr float kReactionSeconds = 2.0f;
};

}  // namespace engine
