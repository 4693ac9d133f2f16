/*
 * Stores the arguments of each call in plain members, with no lock. Account data and login
 * properties are replaced by the newest call, while events are appended in order. Initialize has
 * to come before OnUserLogin for that login to get an id.
 */
#include "platform/vendors/EngagementServiceStandIn.h"

namespace platform::vendors {

EngagementServiceStandIn& EngagementServiceStandIn::Shared() {
    static EngagementServiceStandIn service;
    return service;
}

void EngagementServiceStandIn::Initialize(const std::string& accountId, const std::string& accountToken,
                                          const std::string& region) {
    accountId_ = accountId;
    accountToken_ = accountToken;
    region_ = region;
    initialized_ = true;
}

void EngagementServiceStandIn::OnUserLogin(std::map<std::string, std::string> properties) {
    loginProperties_ = std::move(properties);
    // The id is settled at login: after a login that came too early, Initialize alone does not
    // supply one, and another login is needed.
    id_ = initialized_ ? nextId_ : std::string();
}

void EngagementServiceStandIn::RecordEvent(const std::string& name, const platform::json::Tree& properties) {
    events_.push_back({name, properties});
}

void EngagementServiceStandIn::ProfilePush(const std::map<std::string, std::string>& properties) {
    // A merge: a pushed key overwrites its old value and the other keys stay, whereas a login
    // replaces its whole map.
    for (const auto& [key, value] : properties) profile_[key] = value;
}

void EngagementServiceStandIn::RecordChargedEvent(const platform::json::Tree& details,
                                                  const platform::json::Tree& items) {
    charged_.push_back({"Charged", platform::json::Tree{{"details", details}, {"items", items}}});
}

}  // namespace platform::vendors
