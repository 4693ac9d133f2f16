#pragma once
// The lobby scene: the logo, the mode carousel over the tinted background, the online and private-table entries,
// the daily bonus (or share), the watch-ad offer, the achievements and the live matches, under a top bar that
// keeps room for the profile and the store.

#include <string>

#include "engine/core/Scene.h"

namespace scenes {

inline const std::string kLobbyScene = "lobby_scene";

void BuildLobbyScene(engine::Scene& scene);

}  // namespace scenes
