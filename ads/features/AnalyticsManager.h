#pragma once
// Named analytics events with typed parameters and crash-report keys. The service starts two seconds after the
// hub; until it reports ready, every event and key waits in a queue that is replayed once, in order.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/features/ParamPair.h"
#include "engine/core/Behaviour.h"

namespace StandaloneFeatures {

struct EventNames {
    static constexpr const char* MATCH_RESTART = "match_restart";
    static constexpr const char* MATCH_START = "match_start";
    static constexpr const char* MATCH_COMPLETE = "match_complete";
    static constexpr const char* MATCH_RESUME = "match_resume";
    static constexpr const char* LEAD_START = "lead_start";
    static constexpr const char* LEAD_DISMISS = "lead_dismiss";
    static constexpr const char* LEAD_COMPLETE = "lead_complete";
    static constexpr const char* LEAD_RESUME = "lead_resume";
    static constexpr const char* EMOTE_CLICK = "emote_click";
    static constexpr const char* AD = "ad";
};

class AnalyticsManager final : public engine::Behaviour {
public:
    static constexpr const char* INSTALL_TIME_KEY = "app_install_time";
    static constexpr const char* DAY_COUNT_EVENT_NAME = "day_count_event_margin";

    static inline bool isFirebeseAnalyticsReady = false;

    /// Records the install time on the first start and starts the service two seconds later.
    void Init();
    void FirebeseAnalyticsInit();
    /// Logs an event with its parameters: texts as texts, whole numbers as 64-bit integers, floats and doubles as
    /// doubles; other values are left out.
    void LogEvent(const std::string& _eventName, const std::vector<ParamPair<>>& _params);
    void LogEvent(const std::string& _eventName);
    void SetCrashlyticsKey(const std::string& key, const std::string& value);

    /// The retention day of `hours` since installation: 1..7 or 14, -1 for none.
    static int GetEventMargin(long long hours);
    std::size_t PendingCount() const { return PendingEvents.size(); }

private:
    void SendStartEvents();

    std::vector<std::function<void()>> PendingEvents;
};

}  // namespace StandaloneFeatures
