#include "app/table/AnimAvatarBehavior.h"

namespace Korvel {

AnimAvatarBehavior& AnimAvatarBehavior::Get() {
    static AnimAvatarBehavior instance;
    return instance;
}

void AnimAvatarBehavior::CreateResult(int winner, std::mt19937&) {
    // Seat 0 answers a trick taken by the opponents (1 or 3), seat 1 one taken by the player's side.
    const int seat = winner % 2 != 0 ? 0 : 1;
    result = AnimAvatarCapsule(seat, negativeAnims[static_cast<std::size_t>(negativeIndex)]);
}

void AnimAvatarBehavior::AnimDone() {
    positiveIndex = (positiveIndex + 1) % static_cast<int>(positiveAnims.size());
    negativeIndex = (negativeIndex + 1) % static_cast<int>(negativeAnims.size());
}

void AnimAvatarBehavior::ResetForTests() {
    Get().positiveIndex = 0;
    Get().negativeIndex = 0;
    result = AnimAvatarCapsule(0, AvatarAudioName::Angry);
}

}  // namespace Korvel
