#pragma once
// What the store's table-background rows (GameBackgroundItem) announce to the screens below the store: equipping
// one raises its index for the table backgrounds on screen.

#include "engine/core/Event.h"

namespace ShopItem {

struct GameBackgroundEvents {
    /// Raised with the index of the table background the player equipped.
    static inline engine::Event<int> OnGameBGChange;
};

}  // namespace ShopItem
