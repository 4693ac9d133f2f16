/*
 * Answers the availability check within the call and stores each event in order, also writing its
 * name to the log.
 */
#include "platform/vendors/AnalyticsStandIn.h"

#include "engine/storage/Log.h"

namespace platform::vendors {

AnalyticsStandIn& AnalyticsStandIn::Shared() {
    static AnalyticsStandIn service;
    return service;
}

void AnalyticsStandIn::CheckDependencies(const std::function<void(bool)>& done) {
    if (done) done(available_);
}

void AnalyticsStandIn::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
    engine::Debug::Log("[analytics] " + name);
    events_.push_back({name, std::move(parameters)});
}

void AnalyticsStandIn::Reset() {
    events_.clear();
    // Undoes a SetAvailable(false), so one test's setting does not carry over to the next.
    available_ = true;
}

}  // namespace platform::vendors
