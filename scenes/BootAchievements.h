#pragma once
// The boot scene's achievement objects: the manager and its list, the achievement sounds and the card holder.

namespace scenes {

void BuildAchievements();

}  // namespace scenes
