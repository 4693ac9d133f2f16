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

/// An avatar widget of a card: the seat avatar widget, smaller, its disc passing touches to the card.
engine::GameObject* MakeLiveAvatar(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                                   float scale);

}  // namespace scenes
