/*
 * Looks up a badge's picture and, when there is no entry, also disables the image besides emptying
 * its sprite.
 */
#include "lobby/achievements/ui/AchievementIcon.h"

namespace LOBBY {

void AchievementIcon::SetIcon(AchievementIconType type) {
    if (!m_Icon) return;
    auto found = m_AchievemtnIconMapping.find(type);
    m_Icon->sprite = found == m_AchievemtnIconMapping.end() ? std::string() : found->second;
    m_Icon->SetEnabled(found != m_AchievemtnIconMapping.end());
}

}  // namespace LOBBY
