#pragma once
// A desktop stand-in for the remote settings service: defaults given by the app, a fetch that ends in success,
// failure or pending, an activation that makes the fetched values active, and text and boolean values by key. The
// server's answer comes from the "remoteconfig" member of "vendors.json", or from a test:
//
//   {"remoteconfig": {"fetch": "success", "values": {"Enable_All_Native_Ads": true, "game_version": "1.5"}}}
//
// A missing member answers success with no values. Safe to call from any thread.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform::vendors {

enum class LastFetchStatus { Success, Failure, Pending };

class RemoteConfigStandIn {
public:
    static RemoteConfigStandIn& Shared();

    void SetDefaults(std::map<std::string, std::string> defaults);
    /// Asks the server; with success the server's values become the fetched ones. Returns the fetch's status.
    LastFetchStatus Fetch(double cacheAgeSeconds);
    LastFetchStatus lastFetchStatus() const;
    /// Makes the fetched values active; false when nothing new was fetched.
    bool Activate();

    /// The active value of `key`, else its default; none when neither exists.
    std::optional<std::string> GetValue(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    /// The value read as a boolean ("true" or "1", in any case, is true); false when absent.
    bool GetBool(const std::string& key) const;

    /// What the server answers (tests); replaces the settings file's record.
    void SetServer(LastFetchStatus status, std::map<std::string, std::string> values);
    int fetchCount() const;
    std::optional<double> lastCacheAge() const;
    /// Forgets defaults, values and the server's answer; the next fetch reads the settings file again.
    void Reset();

private:
    void ReadSettingsLocked();

    mutable std::mutex mutex_;
    bool settingsRead_ = false;
    LastFetchStatus serverStatus_ = LastFetchStatus::Success;
    std::map<std::string, std::string> server_, defaults_, fetched_, active_;
    bool fetchedNew_ = false;
    LastFetchStatus lastStatus_ = LastFetchStatus::Success;
    int fetchCount_ = 0;
    std::optional<double> lastCacheAge_;
};

}  // namespace platform::vendors
