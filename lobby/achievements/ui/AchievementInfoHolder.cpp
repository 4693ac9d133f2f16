/*
 * Sets the three medals from their distance to the earned badge.
 */
#include "lobby/achievements/ui/AchievementInfoHolder.h"

namespace LOBBY {

void AchievementInfoHolder::SetState(BadgeProperty badge) {
    // Filled on the first call; the pointers lead to this object's own members.
    if (Medals.empty())
        Medals = {{BadgeProperty::Bronze, &BronzeMedal},
                  {BadgeProperty::Silver, &SilverMedal},
                  {BadgeProperty::Gold, &GoldMedal}};
    for (auto& [medal, slot] : Medals) {
        // With Silver (2) earned, Bronze gives -1 and Silver 0, both achieved, and Gold gives 1,
        // the current one. With None, Bronze is current.
        const int above = static_cast<int>(medal) - static_cast<int>(badge);
        if (above <= 0)
            slot->SetAchievedState();
        else if (above == 1)
            slot->SetCurrentState();
        else
            slot->SetdisabledState();
    }
}

}  // namespace LOBBY
