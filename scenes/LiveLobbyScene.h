#pragma once
// The live-match lobby scene: the invented live matches a player can watch.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "offline/viewer/LiveMatchData.h"

namespace scenes {

inline const std::string kLiveLobbyScene = "rizuvo_game_scene";

/// The templates the lobby makes its cards from.
std::vector<RIZUVO::LiveMatchData> LiveMatchTemplates();
void BuildLiveLobbyScene(engine::Scene& scene);

/// An avatar widget of a card: a portrait and a name on a pill, 250 x 125.
engine::GameObject* MakeLiveAvatar(const std::string& name, engine::GameObject* parent, engine::Vector2 at, float scale);

}  // namespace scenes
