/*
 * Records the app's start times, then prepares the identity cache and telemetry on waking. Two
 * getters turn the stored times into elapsed seconds.
 */
#include "app/shell/ApplicationController.h"

#include <exception>

#include "app/util/Utils.h"
#include "engine/storage/Log.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"

namespace Korvel {

void ApplicationController::Awake() {
    engine::Debug::Log("ApplicationController: app start");
    try {
        appStartTime_ = Utils::SecondsNow();
        forgroundTime_ = Utils::MillisecondsNow();
        VerdoCache::Init();
        auto* stats = QZ::StatsController::GetInstance();
        // The id is read after Init and set before Open, so the open event follows a known player
        // id.
        if (const std::string pid = VerdoCache::Pid(); !pid.empty() && stats) stats->setPid(pid);
        if (stats) stats->Open("open", 1, 0, false);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

std::int64_t ApplicationController::TimeSinceAppLoad() const {
    return Utils::SecondsNow() - appStartTime_;
}

std::int64_t ApplicationController::TimeSinceResume() const {
    // This time is kept in milliseconds, unlike the start time; the division drops the rest, so
    // 2,999 ms gives 2.
    return (Utils::MillisecondsNow() - forgroundTime_) / 1000;
}

}  // namespace Korvel
