/*
 * Each setter records the medal's state, then has `Show` copy the manager's picture for that state
 * to the image.
 */
#include "lobby/achievements/MedalProperty.h"

#include <string>

#include "lobby/achievements/AchievementManager.h"

namespace LOBBY {

namespace {

// The member pointer picks the manager's field at call time. Without an image or a manager the old
// picture stays, although the state has already changed.
void Show(const engine::Handle<engine::Image>& image, std::string AchievementManager::*picture) {
    AchievementManager* manager = AchievementManager::instance.get();
    if (image && manager) image->sprite = manager->*picture;
}

}  // namespace

void MedalProperty::SetAchievedState() {
    medalState = MedalState::Achieved;
    Show(uiImageReference, &AchievementManager::AchievedIconMedal);
}

void MedalProperty::SetCurrentState() {
    medalState = MedalState::Current;
    Show(uiImageReference, &AchievementManager::ActiveIconMedal);
}

void MedalProperty::SetdisabledState() {
    medalState = MedalState::Disabled;
    Show(uiImageReference, &AchievementManager::DisabledIconMedal);
}

}  // namespace LOBBY
