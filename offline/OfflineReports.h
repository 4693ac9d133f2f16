#pragma once
// The offline table's reports: analytics events and crash keys through the features hub, achievement events,
// the last-five match record, and the ad facade. Each is skipped while its service is absent.

#include <string>
#include <utility>
#include <vector>

#include "lobby/achievements/AllAchievementPropertyIDs.h"

namespace StandaloneFeatures {
class AdManager;
}

namespace Korvel {

using EventParams = std::vector<std::pair<std::string, std::string>>;

void LogAnalytics(const std::string& name, const EventParams& params);
void SetCrashKey(const std::string& key, const std::string& value);
void Achieve(LOBBY::AllAchievementPropertyIDs id);
/// True while no achievements manager exists, so a deal never waits for a missing one.
bool AchievementsReady();
void LastFiveGameStarted();
void LastFiveGameEnd(bool win);
/// The ad facade of the features hub, or null.
StandaloneFeatures::AdManager* AdFacade();
void PlayClip(const std::string& clip);

}  // namespace Korvel
