/*
 * Sends the emote panel's clicks to two places: counter rows go through QZ::Count, and analytics
 * events go to the features hub, which is looked up on each call so that an event logged without a
 * hub or analytics manager is dropped.
 */
#include "app/chat/ChatTelemetry.h"

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel::ChatTelemetry {

void CountButton(const std::string& kingdom, const std::string& classs) {
    QZ::Count({.counter = "button", .kingdom = kingdom, .classs = classs});
}

void LogEvent(const std::string& name, const std::vector<StandaloneFeatures::ParamPair<>>& params) {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    auto* analytics = hub ? hub->AnalyticsManager.get() : nullptr;
    if (analytics) analytics->LogEvent(name, params);
}

void LogEmoteClick(const std::string& emoteName) {
    // Calling an empty std::function throws, so the id getter is tested before use.
    LogEvent(StandaloneFeatures::EventNames::EMOTE_CLICK,
             {{"emotename", emoteName}, {"id", currentGameId ? currentGameId() : std::string()}});
}

}  // namespace Korvel::ChatTelemetry
