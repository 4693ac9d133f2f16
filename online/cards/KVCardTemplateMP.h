#pragma once
// The online card templates the builder copies, one per face style, built as inactive objects.

#include "cardgame/kit/CardStyle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace KorvelMP::KVCardTemplateMP {

inline constexpr float kWidth = 150;
inline constexpr float kHeight = 210;
/// Face styles the preference "CardFrontStyleIndex" can pick.
inline constexpr int kStyles = 2;

/// A new inactive card object under `parent` carrying a KVCardVisualMP wired to its parts: the front with corner
/// labels and icons, the middle picture, the placeholder picture and 13 pip cells; the back; the grey overlay with
/// its button. DETAILED sets its labels in bold.
engine::GameObject* Make(ZUNDRA_KIT::CardStyle style, engine::Transform* parent);

}  // namespace KorvelMP::KVCardTemplateMP
