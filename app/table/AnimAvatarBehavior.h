#pragma once
// Which seat's character reacts after a trick, and how: a seat of the losing pair reacts with the next
// negative reaction. The list positions carry over from trick to trick, match to match and table to table.

#include <array>
#include <random>

#include "app/table/AnimAvaters.h"

namespace AnimAvater {
class AnimAvaterScript;
}

namespace Korvel {

struct AnimAvatarCapsule {
    AnimAvatarCapsule() = default;
    AnimAvatarCapsule(int seat, AnimAvater::AvatarAudioName reaction) : avatarIndex(seat), anim(reaction) {}

    int avatarIndex = 0;
    AnimAvater::AvatarAudioName anim = AnimAvater::AvatarAudioName::Angry;
};

class AnimAvatarBehavior {
public:
    using AvatarAudioName = AnimAvater::AvatarAudioName;

    /// The one instance, made on first use.
    static AnimAvatarBehavior& Get();

    /// Draws the reaction to a trick won by seat `winner` (0..3) into the shared result.
    void CreateResult(int winner, std::mt19937& random);
    static const AnimAvatarCapsule& Result() { return result; }
    /// Moves both lists on by one, wrapping.
    void AnimDone();
    /// Plays the shared result's reaction on `character` with its voice.
    static void PlayReaction(AnimAvater::AnimAvaterScript& character);

    const std::array<AvatarAudioName, 3> positiveAnims = {AvatarAudioName::Laugh, AvatarAudioName::Surprise,
                                                          AvatarAudioName::Smile};
    const std::array<AvatarAudioName, 2> negativeAnims = {AvatarAudioName::Angry, AvatarAudioName::Cry};
    int positiveIndex = 0;
    int negativeIndex = 0;

    /// Back to a new run's state (tests).
    static void ResetForTests();

private:
    AnimAvatarBehavior() = default;
    static inline AnimAvatarCapsule result{0, AvatarAudioName::Angry};
};

}  // namespace Korvel
