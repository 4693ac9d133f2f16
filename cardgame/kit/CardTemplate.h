#pragma once
// The card view templates the card builder copies: one per face template index, built as inactive objects.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace ZUNDRA_KIT {

namespace CardTemplate {

inline constexpr float kWidth = 150;
inline constexpr float kHeight = 210;
/// Face template indices the preference "CardFrontStyleIndex" can pick.
inline constexpr int kCount = 2;

/// A new inactive card view object under `parent`: face (ranks, suit marks, centre picture, joker picture,
/// 13 pip cells), back and disabled overlay, wired into its CardVisual. Index 1 sets its ranks in bold.
engine::GameObject* Make(int index, engine::Transform* parent);

}  // namespace CardTemplate

}  // namespace ZUNDRA_KIT
