#pragma once
// One badge icon: shows the picture its map holds for a badge number, or no picture when the map lacks it.

#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace LOBBY {

enum class AchievementIconType { Disable = 0, Bronze = 1, Silver = 2, Gold = 3 };

/// Scene data: the picture (sprite id) of each icon type.
using AchievementIconDictionary = std::map<AchievementIconType, std::string>;

class AchievementIcon final : public engine::Behaviour {
public:
    void SetIcon(AchievementIconType type);

    AchievementIconDictionary m_AchievemtnIconMapping;
    engine::Handle<engine::Image> m_Icon;
};

}  // namespace LOBBY
