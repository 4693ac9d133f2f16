#pragma once
// The boot scene's cosmetics store and its picture catalogue, which the lobby and both tables find while they run.

namespace scenes {

/// Number of table backgrounds and card backs the catalogue holds, one store row each.
inline constexpr int kShopBackgrounds = 8;
inline constexpr int kShopCardBacks = 8;

void BuildBootShop();

}  // namespace scenes
