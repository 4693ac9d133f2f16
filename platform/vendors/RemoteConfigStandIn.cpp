/*
 * Moves configuration values through three maps: server_ holds what the service would send,
 * fetched_ the last successful fetch, and active_ what readers see ahead of defaults_. Fetch
 * copies the first to the second and Activate the second to the third, so new values stay
 * invisible until Activate. The settings are read once, at the first Fetch, unless SetServer has
 * already supplied the server's side. One mutex guards it all.
 */
#include "platform/vendors/RemoteConfigStandIn.h"

#include <algorithm>
#include <cctype>

#include "engine/storage/Log.h"
#include "platform/vendors/VendorSettings.h"

namespace platform::vendors {

RemoteConfigStandIn& RemoteConfigStandIn::Shared() {
    static RemoteConfigStandIn service;
    return service;
}

void RemoteConfigStandIn::SetDefaults(std::map<std::string, std::string> defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

// The caller must hold mutex_; locking it again here would deadlock.
void RemoteConfigStandIn::ReadSettingsLocked() {
    if (settingsRead_) return;
    // Set before the section is checked, so a section that is not an object is not looked up again
    // on each fetch.
    settingsRead_ = true;
    const json::Tree tree = VendorSettings::Section("remoteconfig");
    if (!tree.is_object()) return;
    serverStatus_ = LastFetchStatus::Success;
    server_.clear();
    if (auto it = tree.find("fetch"); it != tree.end() && it->is_string()) {
        const std::string status = it->get<std::string>();
        // Any other text leaves the status at Success.
        if (status == "failure") serverStatus_ = LastFetchStatus::Failure;
        if (status == "pending") serverStatus_ = LastFetchStatus::Pending;
    }
    if (auto it = tree.find("values"); it != tree.end() && it->is_object())
        for (const auto& [key, value] : it->items()) server_[key] = json::ScalarText(value);
}

LastFetchStatus RemoteConfigStandIn::Fetch(double cacheAgeSeconds) {
    std::lock_guard lock(mutex_);
    ReadSettingsLocked();
    ++fetchCount_;
    lastCacheAge_ = cacheAgeSeconds;
    lastStatus_ = serverStatus_;
    // A failed or pending fetch leaves fetched_ and fetchedNew_ alone, so an earlier successful
    // fetch can still be activated.
    if (serverStatus_ == LastFetchStatus::Success) {
        fetched_ = server_;
        fetchedNew_ = true;
    }
    return lastStatus_;
}

LastFetchStatus RemoteConfigStandIn::lastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return lastStatus_;
}

bool RemoteConfigStandIn::Activate() {
    std::lock_guard lock(mutex_);
    if (!fetchedNew_) return false;
    // The whole map is replaced: a key absent from the new fetch falls back to its default, not to
    // its former active value.
    active_ = fetched_;
    fetchedNew_ = false;
    return true;
}

std::optional<std::string> RemoteConfigStandIn::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Being present is what counts: an active empty text wins over a default of "5".
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

std::string RemoteConfigStandIn::GetString(const std::string& key, const std::string& fallback) const {
    // No lock here, since GetValue takes it.
    return GetValue(key).value_or(fallback);
}

bool RemoteConfigStandIn::GetBool(const std::string& key) const {
    std::string value = GetValue(key).value_or("");
    // "TRUE" and "1" give true; "yes", an empty text and an unknown key give false. The unsigned
    // char parameter matters because tolower is undefined for negative values.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "true" || value == "1";
}

void RemoteConfigStandIn::SetServer(LastFetchStatus status, std::map<std::string, std::string> values) {
    std::lock_guard lock(mutex_);
    // Keeps the next Fetch from overwriting these values with the settings. Readers see them only
    // after a Fetch with status Success and an Activate.
    settingsRead_ = true;
    serverStatus_ = status;
    server_ = std::move(values);
}

int RemoteConfigStandIn::fetchCount() const {
    std::lock_guard lock(mutex_);
    return fetchCount_;
}

std::optional<double> RemoteConfigStandIn::lastCacheAge() const {
    std::lock_guard lock(mutex_);
    return lastCacheAge_;
}

void RemoteConfigStandIn::Reset() {
    std::lock_guard lock(mutex_);
    // The next Fetch reads the settings section again.
    settingsRead_ = false;
    serverStatus_ = LastFetchStatus::Success;
    server_.clear();
    defaults_.clear();
    fetched_.clear();
    active_.clear();
    fetchedNew_ = false;
    lastStatus_ = LastFetchStatus::Success;
    fetchCount_ = 0;
    lastCacheAge_.reset();
}

}  // namespace platform::vendors
