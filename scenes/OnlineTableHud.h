#pragma once
// The online table's heads-up display and score corner as scene data: the HUD's widgets, the score keeper's
// labels, the emote panel with its buttons, and the final board.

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

/// The emotes of the online table, by emote number: the panel's buttons send these numbers and each seat's
/// emote list shows entry n for the number n.
struct OnlineEmote {
    const char* name;
    const char* face;  ///< the reaction picture of the emote character
};
inline constexpr std::array<OnlineEmote, 5> kOnlineEmotes{
    {{"laugh", "laughing"}, {"cry", "cry"}, {"angry", "angry"}, {"smirk", "smile"}, {"shock", "surprise"}}};
inline constexpr const char* kOnlineEmoteCharacter = "char/3/";

struct OnlineTableHud {
    KorvelMP::KVUIManagerMP* hud = nullptr;
    KorvelMP::KVGameScoreKeeperMP* scoreKeeper = nullptr;
    Korvel::KVEmojiPanel* emojiPanel = nullptr;
    /// For GameManagerMP.finalScoreBoard and GameManagerMP.finalScoreMp: the scene root sets them from these.
    engine::GameObject* finalScoreBoard = nullptr;
    Korvel::KVFinalScoreBoard* finalScoreMp = nullptr;
};

/// Builds the HUD: its table widgets under `table` (the table canvas: score corner, team markers, trump button
/// and slot, dealer stars and bid holders by each seat, exit, settings, last-hand and emote buttons, private-table
/// banner, versus banner) and its panels under `overlay` (the canvas above it: trump choice, challenge offer,
/// deal-event banner, marriage, seventh-card announcement, reconnect panel, settings, final board). The seat
/// anchors (by local seat; each holds, or will hold, the seat's AvatarLoader) become the HUD's AvatarPos. The
/// match state and the seats reach the results through IKVTableHud and IKVScoreKeeper (also KVUIManagerMP::instance
/// and KVGameScoreKeeperMP::instance once they wake).
OnlineTableHud BuildOnlineTableHud(engine::GameObject* table, engine::GameObject* overlay,
                                   const std::array<engine::GameObject*, 4>& seatAnchors);

}  // namespace scenes
