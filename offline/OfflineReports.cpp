#include "offline/OfflineReports.h"

#include <any>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "offline/IOfflineServices.h"

namespace Korvel {

namespace {
StandaloneFeatures::AnalyticsManager* Analytics() {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    return hub ? hub->AnalyticsManager.get() : nullptr;
}
}  // namespace

void LogAnalytics(const std::string& name, const EventParams& params) {
    auto* analytics = Analytics();
    if (!analytics) return;
    std::vector<StandaloneFeatures::ParamPair<>> pairs;
    pairs.reserve(params.size());
    for (const auto& [key, value] : params) pairs.emplace_back(key, std::any(value));
    analytics->LogEvent(name, pairs);
}

void SetCrashKey(const std::string& key, const std::string& value) {
    if (auto* analytics = Analytics()) analytics->SetCrashlyticsKey(key, value);
}

void Achieve(LOBBY::AllAchievementPropertyIDs id) {
    if (auto* achievements = LOBBY::AchievementManager::instance.get()) achievements->IncreamentProperty(id);
}

bool AchievementsReady() {
    auto* achievements = LOBBY::AchievementManager::instance.get();
    return !achievements || achievements->IsAchievementManagerReady;
}

void LastFiveGameStarted() { Profile::LastFiveMatchData::Get().GameStarted(); }

void LastFiveGameEnd(bool win) { Profile::LastFiveMatchData::Get().GameEnd(win); }

StandaloneFeatures::AdManager* AdFacade() {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    return hub ? hub->AdManager.get() : nullptr;
}

void PlayClip(const std::string& clip) {
    if (auto* services = IOfflineServices::Get()) services->PlayAudioClip(clip);
}

}  // namespace Korvel
