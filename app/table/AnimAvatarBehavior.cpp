/*
 * Picks which of two seats reacts when a trick is won and with what emotion, then plays that
 * emotion on a character as animation and voice. CreateResult stores the choice, PlayReaction
 * reads it, and AnimDone moves on to the next emotion, so repeated calls to CreateResult without
 * AnimDone give the same one.
 */
#include "app/table/AnimAvatarBehavior.h"

#include "app/table/AnimAvaterScript.h"
#include "app/table/AvatarAudio.h"
#include "app/table/AvaterAnimController.h"

namespace Korvel {

AnimAvatarBehavior& AnimAvatarBehavior::Get() {
    static AnimAvatarBehavior instance;
    return instance;
}

void AnimAvatarBehavior::CreateResult(int winner, std::mt19937&) {
    // Seat 0 answers a trick taken by the opponents (1 or 3), seat 1 one taken by the player's side.
    const int seat = winner % 2 != 0 ? 0 : 1;
    // Winner 3 gives seat 0 and winner 2 seat 1; both take their emotion from the negative list.
    result = AnimAvatarCapsule(seat, negativeAnims[static_cast<std::size_t>(negativeIndex)]);
}

void AnimAvatarBehavior::AnimDone() {
    // Both indexes wrap to 0 after the last entry, so the lists must not be empty.
    positiveIndex = (positiveIndex + 1) % static_cast<int>(positiveAnims.size());
    negativeIndex = (negativeIndex + 1) % static_cast<int>(negativeAnims.size());
}

void AnimAvatarBehavior::ResetForTests() {
    Get().positiveIndex = 0;
    Get().negativeIndex = 0;
    result = AnimAvatarCapsule(0, AvatarAudioName::Angry);
}

void AnimAvatarBehavior::PlayReaction(AnimAvater::AnimAvaterScript& character) {
    using AnimAvater::AvatarAudioName;
    const AvatarAudioName reaction = AnimAvatarBehavior::Result().anim;
    if (auto* controller = character.GetController()) {
        switch (reaction) {
            case AvatarAudioName::Angry:
                controller->Angry();
                break;
            case AvatarAudioName::Cry:
                controller->Cry();
                break;
            case AvatarAudioName::Laugh:
                controller->Laughing();
                break;
            case AvatarAudioName::Smile:
                controller->Smile();
                break;
            case AvatarAudioName::Surprise:
                controller->Surprise();
                break;
        }
    }
    // The voice does not depend on the controller: a character without one is still given its
    // sound.
    if (auto* voices = AnimAvater::AvatarAudio::Get()) voices->Play(character.Gender(), reaction);
}

}  // namespace Korvel
