#pragma once
// The parts of the online table scene that its builders share.

#include <array>

#include "engine/core/GameObject.h"

namespace AnimAvater {
class AnimAvatarRef;
}
namespace KorvelMP {
class KVGameMP;
class KVRoundMP;
}  // namespace KorvelMP

namespace scenes {

struct OnlineTableParts {
    engine::GameObject* table = nullptr;   ///< the table canvas: background, seats, cards
    engine::GameObject* played = nullptr;  ///< parent of the played cards, at the table's centre
    KorvelMP::KVGameMP* game = nullptr;
    KorvelMP::KVRoundMP* round = nullptr;
    AnimAvater::AnimAvatarRef* characters = nullptr;
    std::array<engine::GameObject*, 4> seatAnchors{};  ///< by local seat; made by BuildOnlineTableSeats
};

/// The four seats by local seat: anchors, rings, avatar views, name plates, emotes, join bursts, hands; their
/// seats and views go into the match state's lists in local order.
void BuildOnlineTableSeats(OnlineTableParts& parts);

}  // namespace scenes
