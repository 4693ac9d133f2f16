#pragma once
// The offline table's reports and app services: analytics events and crash keys through the features hub,
// telemetry rows, profile counters and crash-log lines, achievement events, the last-five match record, the ad
// facade, sounds, vibration and toasts. Each is skipped while its service is absent.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lobby/achievements/AllAchievementPropertyIDs.h"
#include "telemetry/stats/CounterRow.h"

namespace StandaloneFeatures {
class AdManager;
}

namespace Korvel {

using EventParams = std::vector<std::pair<std::string, std::string>>;

void LogAnalytics(const std::string& name, const EventParams& params);
void SetCrashKey(const std::string& key, const std::string& value);
/// A telemetry row of the deal under way: its count is the deal's number and its genus the match id.
void CountDealRow(QZ::CounterRow row);
/// Adds `value` to the SDK controller's data counter `key`.
void UpdateDataCounter(const std::string& key, int value);
/// The first trick of a deal of the mode `mode`: the crash log's "-match_start-" line while the SDK's stats
/// variant is above 1, and the "match_start" row with the deal's number `leadNo`.
void ReportMatchStart(const std::string& mode, int leadNo);
void Achieve(LOBBY::AllAchievementPropertyIDs id);
/// True once the achievements manager reports itself ready; false while there is none.
bool AchievementsReady();
void LastFiveGameStarted();
void LastFiveGameEnd(bool win);
/// The ad facade of the features hub, or null.
StandaloneFeatures::AdManager* AdFacade();
/// A table sound by its clip name ("DOUBLE", "TRUMP_BREAK", ...; "CALL_<bid>" for a spoken bid); nothing without sound.
void PlayClip(const std::string& clip);
/// The 200 ms vibration, when the vibration service exists.
void VibrateMedium();
/// The toast, then `done` once it is in; `done` at once without a toast view.
void ShowToast(const std::string& text, bool autoHide, float duration, std::function<void()> done);

}  // namespace Korvel
