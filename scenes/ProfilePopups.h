#pragma once
// The profile popup with its three tabs and the rename popup, on the store popups' canvas and in their registry.

namespace AnimAvater {
class AnimAvatarRef;
}
namespace PopupSystem {
class PopupManager;
}

namespace scenes {

/// Builds both popups on the canvas of the store popups' registry `popups` and registers them there; `characters`
/// gives the animated avatars their figures.
void BuildProfilePopups(PopupSystem::PopupManager* popups, AnimAvater::AnimAvatarRef* characters);

}  // namespace scenes
