#pragma once
// The popups of the cosmetics store on a canvas of their own: the popup registry, the avatar and frame chooser
// where seats choose their looks, the store with its four pages of item rows, and the two previews.

namespace AnimAvater {
class AnimAvatarRef;
}
namespace ShopItem {
class ShopItemRow;
}
namespace PopupSystem {
class PopupManager;
}

namespace scenes {

/// Number of picture avatars and of animated characters the avatar page offers.
inline constexpr int kStorePictureAvatars = 8;
/// The side of an item row's cell.
inline constexpr float kStoreCell = 240;

/// Whether the scene's seat avatars open the avatar and frame chooser (the offline table) or not (the lobby).
enum class SeatChooser { None, Included };

/// The row's Equip, WatchAds, Buy and Using buttons under its picture, each hidden until the row shows it.
void AddRowButtons(ShopItem::ShopItemRow* row);

/// Builds the store's popups for a scene; `characters` gives the animated avatars their figures. The popup
/// registry they are in.
PopupSystem::PopupManager* BuildStorePopups(AnimAvater::AnimAvatarRef* characters, SeatChooser chooser);

}  // namespace scenes
