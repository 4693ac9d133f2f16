#pragma once
// The offline table: the match, deal and trick engine, four seats with their hands, the card builder and the
// table's screen, laid out for the 1080 x 1920 portrait canvas.

#include <string>

namespace engine {
class Scene;
}

namespace scenes {

inline const std::string kOfflineTableScene = "korvel_game_scene";

/// The launch-intent extra that picks the mode until the lobby hands it over: "mode" = CLASSIC, MINI, PLUS or
/// LUCKY_ROUND. Without it the mode the scene flow holds stays.
inline const std::string kModeExtra = "mode";

void BuildOfflineTableScene(engine::Scene& scene);

}  // namespace scenes
