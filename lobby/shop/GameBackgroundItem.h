#pragma once
// The store's table-background rows: equipping one announces its index to the table backgrounds on screen.

#include "engine/core/Event.h"

namespace ShopItem {

struct GameBackgroundItem {
    /// Raised with the index of the table background the player equipped.
    static inline engine::Event<int> OnGameBGChange;
};

}  // namespace ShopItem
