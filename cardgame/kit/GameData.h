#pragma once
// One finished deal: each side's score after it and, where a game keeps them, extra figures per side.

#include <memory>
#include <optional>
#include <vector>

#include "cardgame/kit/OrderedMap.h"

namespace ZUNDRA_KIT {

struct GameData {
    OrderedMap<int, int> scoreOfAllPlayers;
    /// Absent for games that keep no extra figures.
    std::optional<OrderedMap<int, float>> extraDataOfAllPlayers;
};

using GameDataRef = std::shared_ptr<GameData>;

}  // namespace ZUNDRA_KIT
