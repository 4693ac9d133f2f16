#pragma once
// A medal summary: the description and the three medal slots, each earned, current (the next to earn) or not
// yet reached.

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "lobby/achievements/AllAchievementPropertyIDs.h"
#include "lobby/achievements/MedalProperty.h"

namespace LOBBY {

class AchievementInfoHolder final : public engine::Behaviour {
public:
    /// Medals at or below `badge` earned, the one above it current, the rest disabled.
    void SetState(BadgeProperty badge);

    engine::Handle<engine::Text> Description;
    MedalProperty BronzeMedal, SilverMedal, GoldMedal;

private:
    std::map<BadgeProperty, MedalProperty*> Medals;
};

}  // namespace LOBBY
