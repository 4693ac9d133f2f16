#pragma once
// A desktop stand-in for the customer-engagement service: it keeps what it is told (account, switches, channels,
// the logged-in user's properties, events, profile properties, charged events) so that the app's calls can be
// inspected, and gives each user login an id of its own.

#include <map>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace platform::vendors {

struct EngagementChannel {
    std::string id, name, description;
    int importance = 0;
    bool showBadge = false;
};

struct EngagementEvent {
    std::string name;
    platform::json::Tree properties;  ///< null without properties
};

class EngagementServiceStandIn {
public:
    static EngagementServiceStandIn& Shared();

    void Initialize(const std::string& accountId, const std::string& accountToken, const std::string& region);
    void SetOptOut(bool optOut) { optOut_ = optOut; }
    void EnableDeviceNetworkInfoReporting(bool enabled) { networkInfo_ = enabled; }
    void SetDebugLevel(int level) { debugLevel_ = level; }
    void EnablePersonalization() { personalization_ = true; }
    void InitializeInbox() { inbox_ = true; }
    void CreateNotificationChannel(EngagementChannel channel) { channels_.push_back(std::move(channel)); }
    /// Logs the user in with the properties; the user gets an id, "" before Initialize.
    void OnUserLogin(std::map<std::string, std::string> properties);
    std::string ProfileGetID() const { return id_; }
    void RecordEvent(const std::string& name, const platform::json::Tree& properties = nullptr);
    void ProfilePush(const std::map<std::string, std::string>& properties);
    void RecordChargedEvent(const platform::json::Tree& details, const platform::json::Tree& items);

    const std::string& accountId() const { return accountId_; }
    const std::string& accountToken() const { return accountToken_; }
    const std::string& region() const { return region_; }
    bool initialized() const { return initialized_; }
    bool optOut() const { return optOut_; }
    bool networkInfo() const { return networkInfo_; }
    int debugLevel() const { return debugLevel_; }
    bool personalization() const { return personalization_; }
    bool inbox() const { return inbox_; }
    const std::vector<EngagementChannel>& channels() const { return channels_; }
    const std::map<std::string, std::string>& loginProperties() const { return loginProperties_; }
    const std::map<std::string, std::string>& profile() const { return profile_; }
    const std::vector<EngagementEvent>& events() const { return events_; }
    const std::vector<EngagementEvent>& chargedEvents() const { return charged_; }
    /// The id the next login gives; "" makes the service answer no id.
    void SetNextId(std::string id) { nextId_ = std::move(id); }
    /// Forgets everything it was told (tests).
    void Reset() { *this = EngagementServiceStandIn(); }

private:
    std::string accountId_, accountToken_, region_, id_, nextId_ = "engagement-user-1";
    bool initialized_ = false, optOut_ = false, networkInfo_ = false, personalization_ = false, inbox_ = false;
    int debugLevel_ = 0;
    std::vector<EngagementChannel> channels_;
    std::map<std::string, std::string> loginProperties_, profile_;
    std::vector<EngagementEvent> events_, charged_;
};

}  // namespace platform::vendors
