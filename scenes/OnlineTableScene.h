#pragma once
// The online table scene: the seats, the match state, the HUD and the client glue, which connects to the game
// server when it starts.

#include <string>

#include "engine/core/Scene.h"

namespace scenes {

inline const std::string kOnlineTableScene = "korvel_game_scene_mp";

void BuildOnlineTableScene(engine::Scene& scene);

}  // namespace scenes
