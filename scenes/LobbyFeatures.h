#pragma once
// The lobby's settings screen with its rating, update and cross-promotion rows and the promotion's popup, and the
// share, fan-group and sibling-app buttons.

#include "engine/core/GameObject.h"

namespace scenes {

/// Builds both over the lobby's `canvas`; the buttons hang under the top bar of `safe`, the lobby's safe area.
void BuildLobbyFeatures(engine::GameObject* canvas, engine::GameObject* safe);

}  // namespace scenes
