/*
 * Sends named events and crash keys on to their services, directly once isFirebeseAnalyticsReady
 * is true and through PendingEvents before that. Init stores the install time before it schedules
 * the dependency check, so SendStartEvents has a time to count days from. When the check succeeds,
 * the flag goes up, the start events go straight out and the queue is replayed after them. The
 * flag is static and shared by all instances, while each instance has its own queue.
 */
#include "ads/features/AnalyticsManager.h"

#include <cstdint>
#include <cstdio>

#include "ads/networks/IsoTime.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "platform/device/Device.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "platform/vendors/CrashReporterStandIn.h"

namespace StandaloneFeatures {

namespace {

/// The older fixed form "yyyy-MM-dd HH:mm:ss" (UTC), still found in earlier installations.
std::optional<engine::DateTime> ParseOlderForm(const std::string& text) {
    engine::DateTime t;
    char tail = 0;
    // The closing %c matches only when something follows the seconds, so exactly 6 means the whole
    // text was used. "2021-03-04 05:06:07Z" gives 7 and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &tail) != 6)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60)
        return std::nullopt;
    // The text carries no zone, so the time must be marked as UTC here.
    t.utc = true;
    return t;
}

std::optional<engine::DateTime> ParseInstallTime(const std::string& text) {
    // Init writes the ISO form, so it is tried first.
    if (auto iso = IsoTime::Parse(text)) return iso;
    return ParseOlderForm(text);
}

// The pointer form of any_cast gives null unless the stored type matches exactly, so int, long and
// long long each need a branch. A bool matches none of them, and the event then goes out without
// that key.
std::vector<platform::vendors::AnalyticsParameter> ToParameters(const std::vector<ParamPair<>>& pairs) {
    std::vector<platform::vendors::AnalyticsParameter> out;
    for (const auto& pair : pairs) {
        const std::any& v = pair.Value;
        if (const auto* s = std::any_cast<std::string>(&v)) {
            out.push_back({pair.Key, *s});
        } else if (const auto* c = std::any_cast<const char*>(&v)) {
            // Building a std::string from a null pointer is undefined, so a null text becomes an
            // empty one.
            out.push_back({pair.Key, std::string(*c ? *c : "")});
        } else if (const auto* i = std::any_cast<int>(&v)) {
            out.push_back({pair.Key, static_cast<std::int64_t>(*i)});
        } else if (const auto* l = std::any_cast<long>(&v)) {
            out.push_back({pair.Key, static_cast<std::int64_t>(*l)});
        } else if (const auto* ll = std::any_cast<long long>(&v)) {
            out.push_back({pair.Key, static_cast<std::int64_t>(*ll)});
        } else if (const auto* f = std::any_cast<float>(&v)) {
            out.push_back({pair.Key, static_cast<double>(*f)});
        } else if (const auto* d = std::any_cast<double>(&v)) {
            out.push_back({pair.Key, *d});
        }
    }
    return out;
}

}  // namespace

void AnalyticsManager::Init() {
    // Written only when the key is absent, so later starts keep counting from the first one.
    if (!engine::PlayerPrefs::HasKey(INSTALL_TIME_KEY)) {
        engine::Debug::Log("new user detected");
        engine::PlayerPrefs::SetString(INSTALL_TIME_KEY, IsoTime::Format(engine::DateTime::UtcNow()));
    }
    Invoke("FirebeseAnalyticsInit", 2, [this] { FirebeseAnalyticsInit(); });
}

void AnalyticsManager::FirebeseAnalyticsInit() {
    platform::vendors::AnalyticsStandIn::Shared().CheckDependencies([this](bool available) {
        if (!available) {
            engine::Debug::LogError("Analytics dependencies are not available");
            isFirebeseAnalyticsReady = false;
            return;
        }
        engine::Debug::Log("Analytics ready");
        // Must come before SendStartEvents: LogEvent reads the flag, and open_app would otherwise
        // join the back of the queue.
        isFirebeseAnalyticsReady = true;
        SendStartEvents();
        // The loop runs over a local copy, so an action that queues something new cannot disturb
        // it.
        auto pending = std::move(PendingEvents);
        PendingEvents.clear();
        for (auto& action : pending) action();
    });
}

// A day begins 8 hours early: 31 hours is 1.29 days and gives 1, while 32 hours is 1.33 and gives
// 2. Day 7 therefore covers hours 152 to 175, and day 14 covers 320 to 343; hour 344 passes the
// range check but rounds up to 15 and gives -1.
int AnalyticsManager::GetEventMargin(long long hours) {
    if (hours < 8 || hours > 344) return -1;
    long long n = hours / 24;
    if (static_cast<double>(hours) / 24.0 - static_cast<double>(n) > 0.33) ++n;
    if (n < 1) return -1;
    if (n <= 7) return static_cast<int>(n);
    return n == 14 ? 14 : -1;
}

void AnalyticsManager::SendStartEvents() {
    LogEvent("open_app", {ParamPair<>("duid", platform::Device::DeviceUniqueId())});
    const auto installed = ParseInstallTime(engine::PlayerPrefs::GetString(INSTALL_TIME_KEY, ""));
    if (!installed) return;
    const long long hours = engine::MillisecondsBetween(*installed, engine::DateTime::UtcNow()) / (1000LL * 60 * 60);
    const int day = GetEventMargin(hours);
    // The stored day only rises, so each day is reported at most once. A start on day 5 after one
    // on day 2 sends d5 and never d3 or d4.
    if (day > 0 && engine::PlayerPrefs::GetInt(DAY_COUNT_EVENT_NAME, 0) < day) {
        LogEvent("d" + std::to_string(day));
        engine::Debug::Log("Retention day " + std::to_string(day) + " logged");
        engine::PlayerPrefs::SetInt(DAY_COUNT_EVENT_NAME, day);
    }
}

void AnalyticsManager::LogEvent(const std::string& _eventName, const std::vector<ParamPair<>>& _params) {
    // Converted before queueing, so a const char* value is copied as text now and its pointer need
    // not outlive the call.
    auto parameters = ToParameters(_params);
    if (isFirebeseAnalyticsReady) {
        platform::vendors::AnalyticsStandIn::Shared().LogEvent(_eventName, std::move(parameters));
        return;
    }
    PendingEvents.push_back(
        [_eventName, parameters] { platform::vendors::AnalyticsStandIn::Shared().LogEvent(_eventName, parameters); });
}

void AnalyticsManager::LogEvent(const std::string& _eventName) {
    if (isFirebeseAnalyticsReady) {
        platform::vendors::AnalyticsStandIn::Shared().LogEvent(_eventName);
        return;
    }
    PendingEvents.push_back([_eventName] { platform::vendors::AnalyticsStandIn::Shared().LogEvent(_eventName); });
    engine::Debug::LogError("Analytics not ready; queued " + _eventName);
}

// Keys share the event queue, so a key set before an event is also replayed before it.
void AnalyticsManager::SetCrashlyticsKey(const std::string& key, const std::string& value) {
    if (isFirebeseAnalyticsReady) {
        platform::vendors::CrashReporterStandIn::Shared().SetCustomKey(key, value);
        return;
    }
    PendingEvents.push_back(
        [key, value] { platform::vendors::CrashReporterStandIn::Shared().SetCustomKey(key, value); });
}

}  // namespace StandaloneFeatures
