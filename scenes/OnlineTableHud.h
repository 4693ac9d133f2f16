#pragma once
// The online table's heads-up display and score corner as scene data: the HUD's widgets, the score keeper's
// labels, the emote panel with its buttons, the final board, and the table host the HUD asks the match state,
// the seats and the sender through.

#include <array>

#include "engine/core/GameObject.h"

namespace Korvel {
class KVEmojiPanel;
class KVFinalScoreBoard;
}  // namespace Korvel
namespace KorvelMP {
class KVGameScoreKeeperMP;
class KVUIManagerMP;
}  // namespace KorvelMP

namespace scenes {

struct OnlineTableHud {
    KorvelMP::KVUIManagerMP* hud = nullptr;
    KorvelMP::KVGameScoreKeeperMP* scoreKeeper = nullptr;
    Korvel::KVEmojiPanel* emojiPanel = nullptr;
    /// GameManagerMP.finalScoreBoard and GameManagerMP.finalScoreMp: the scene root sets them from these.
    engine::GameObject* finalScoreBoard = nullptr;
    Korvel::KVFinalScoreBoard* finalScoreMp = nullptr;
};

/// Builds the HUD under `canvas` (the online table's 1080 x 1920 canvas), its seat references on the four seat
/// anchors (by local seat; each holds, or will hold, the seat's AvatarLoader), and installs the table host on the
/// HUD's object, which the match state, seats and sender must be in the scene for when the HUD is used.
OnlineTableHud BuildOnlineTableHud(engine::GameObject* canvas, const std::array<engine::GameObject*, 4>& seatAnchors);

}  // namespace scenes
