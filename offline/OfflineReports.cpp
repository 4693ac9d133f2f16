/*
 * Passes the offline table's events on to the app's services, so the table code needs no checks of
 * its own for a service that is absent. Most calls look up the service's instance at that moment,
 * return quietly when there is none, and keep no pointer between calls. Telemetry rows take the
 * match details from the game manager and are still sent, with blank or zero fields, when there is
 * no manager. Sounds are found by name, first among the fixed table clips and then among the
 * spoken bids.
 */
#include "offline/OfflineReports.h"

#include <any>
#include <cstdlib>
#include <utility>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/ToastNotification.h"
#include "app/ui/VibrationSystem.h"
#include "cardgame/kit/GameManager.h"
#include "engine/storage/Log.h"
#include "engine/time/DateTime.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {
// Two things may be missing, the hub or its analytics manager; both come out as null, which the
// callers test once.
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
    // Each value is wrapped as a std::string, so a number arrives in the event as text.
    for (const auto& [key, value] : params) pairs.emplace_back(key, std::any(value));
    analytics->LogEvent(name, pairs);
}

void SetCrashKey(const std::string& key, const std::string& value) {
    if (auto* analytics = Analytics()) analytics->SetCrashlyticsKey(key, value);
}

// The row is taken by value and its count and genus are overwritten here, so whatever the caller
// put in those two fields is lost.
void CountDealRow(QZ::CounterRow row) {
    const auto* manager = ZUNDRA_KIT::GameManager::instance.get();
    row.count = manager ? manager->LeadCount : 0;
    row.genus = manager ? manager->MATCHID : "";
    QZ::Count(row);
}

void UpdateDataCounter(const std::string& key, int value) {
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->UpdateDataCounter(key, value);
}

void ReportMatchStart(const std::string& mode, int leadNo) {
    auto* manager = ZUNDRA_KIT::GameManager::instance.get();
    // Only the crash-log line depends on the SDK and its variant; the telemetry row below is sent
    // either way.
    if (auto* sdk = QZSDK_::QZSDKController::instance.get(); sdk && sdk->GetStatsIssueExpVariant() > 1) {
        platform::vendors::CrashReporterStandIn::Shared().Log(
            VerdoCache::Pid() + " - " + (manager ? manager->MATCHID : "") + " - " + mode + " -match_start- " +
            engine::DateTime::Now().Format("dddd, dd MMMM yyyy HH:mm:ss") + " - " + engine::Debug::StackTrace());
    }
    // The count is the `leadNo` passed in, not the manager's LeadCount that CountDealRow uses.
    // Without a manager the bid is sent as "0" and the other match fields are empty.
    QZ::Count({.counter = "gameplay",
               .count = leadNo,
               .kingdom = "match_start",
               .phylum = manager ? manager->TrumpType : "",
               .classs = manager ? manager->FullCardSet : "",
               .family = manager ? std::to_string(manager->HighestBid) : "0",
               .genus = manager ? manager->MATCHID : ""});
}

void Achieve(LOBBY::AllAchievementPropertyIDs id) {
    if (auto* achievements = LOBBY::AchievementManager::instance.get()) achievements->IncreamentProperty(id);
}

bool AchievementsReady() {
    auto* achievements = LOBBY::AchievementManager::instance.get();
    return achievements && achievements->IsAchievementManagerReady;
}

// The match record is reached through Get() with no test for presence, unlike the services held as
// instances.
void LastFiveGameStarted() {
    Profile::LastFiveMatchData::Get().GameStarted();
}

void LastFiveGameEnd(bool win) {
    Profile::LastFiveMatchData::Get().GameEnd(win);
}

StandaloneFeatures::AdManager* AdFacade() {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    return hub ? hub->AdManager.get() : nullptr;
}

namespace {
// Searches the Korvel clips before the common ones and goes on to the second set when the first is
// absent or lacks the name. The pointer refers to a member of the clip holder, so it is for use at
// once, not for keeping. Null means an unknown name or a missing holder.
const CustomAudioClip* TableClip(const std::string& name) {
    if (auto* korvel = KorvelSounds::instance.get()) {
        const std::pair<const char*, const CustomAudioClip*> clips[] = {
            {"DOUBLE", &korvel->DOUBLE}, {"REDOUBLE", &korvel->REDOUBLE},         {"SET", &korvel->SET},
            {"SINGLE", &korvel->SINGLE}, {"TRUMP_REVEAL", &korvel->TRUMP_REVEAL}, {"OHNO", &korvel->OHNO},
            {"PASS", &korvel->PASS}};
        for (const auto& [key, clip] : clips)
            if (name == key) return clip;
    }
    if (auto* common = CommonCardGameAudioClipDB::instance.get()) {
        const std::pair<const char*, const CustomAudioClip*> clips[] = {{"TRUMP_BREAK", &common->TRUMP_BREAK},
                                                                        {"LOSE_MATCH", &common->LOSE_MATCH},
                                                                        {"MATCH_WIN", &common->MATCH_WIN},
                                                                        {"CLIENT_TURN", &common->CLIENT_TURN}};
        for (const auto& [key, clip] : clips)
            if (name == key) return clip;
    }
    return nullptr;
}
}  // namespace

void PlayClip(const std::string& clip) {
    auto* audio = AudioManager::instance.get();
    if (!audio) return;
    // Fixed names are tried first, so only a name found in neither set is read as a spoken bid.
    if (const CustomAudioClip* table = TableClip(clip)) {
        audio->PlayAudioClip(*table);
        return;
    }
    // "CALL_<bid>": the spoken bid, one clip per bid from 16 on.
    auto* korvel = KorvelSounds::instance.get();
    if (!korvel || clip.rfind("CALL_", 0) != 0) return;
    // The number after the five characters of "CALL_" becomes an index: with 16 as the lowest bid,
    // "CALL_19" gives 3. Text that is not a number reads as 0 and falls below the range, so the
    // check below drops it.
    const int index = std::atoi(clip.c_str() + 5) - KorvelSounds::kLowestBid;
    if (index >= 0 && index < static_cast<int>(korvel->Calls.size())) audio->PlayAudioClip(korvel->Calls[index], 1.0f);
}

void VibrateMedium() {
    if (auto* vibration = VibrationSystem::instance.get()) vibration->Vibrate(VibrationSystem::DurationType::MEDIUM);
}

// Exactly one path takes `done`: the toast view receives it, or it runs here at once. A flow that
// waits for the toast therefore goes on without one.
void ShowToast(const std::string& text, bool autoHide, float duration, std::function<void()> done) {
    if (auto* toast = ToastNotification::instance.get()) {
        toast->Show(text, autoHide, duration, std::move(done));
        return;
    }
    if (done) done();
}

}  // namespace Korvel
