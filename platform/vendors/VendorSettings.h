#pragma once
// What the desktop ad stand-ins do, per network and format: fill or no fill, a load error and its code, a failed
// show, a load delay and the revenue of each impression. Read from "vendors.json" in the data folder, or set by a
// test; a network or format without a record fills at once and shows.
//
//   {"ironsource": {"interstitial": {"fill": false}, "rewardedvideo": {"loadDelay": 2, "revenue": 0.0123}},
//    "admob": {"banner": {"loadError": 3}, "appopen": {"showError": 1}}}
//
// Two members are not ad networks: "remoteconfig" (the remote settings stand-in's fetch and values) and
// "installed" (the phone apps the device reports installed, a list of package names).

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace platform::vendors {

struct AdUnitSettings {
    bool fill = true;
    /// A load error with this code when not 0 (takes precedence over fill).
    int loadError = 0;
    /// A show that fails with this code when not 0.
    int showError = 0;
    /// Seconds of unscaled time between a load request and its completion.
    double loadDelay = 0;
    /// The revenue of each impression; none: impressions carry no revenue.
    std::optional<double> revenue{};
    /// Seconds a rewarded advert runs before its close button appears and it counts as watched.
    double rewardSeconds = 5;

    /// The error code a load ends with: the load error, the no-fill code, or none for a fill.
    std::optional<int> LoadFailure() const {
        if (loadError != 0) return loadError;
        if (!fill) return kNoFillCode;
        return std::nullopt;
    }
    static constexpr int kNoFillCode = 509;
};

class VendorSettings {
public:
    static constexpr const char* kFileName = "vendors.json";

    /// The record of a network ("ironsource", "admob") and format ("interstitial", "rewardedvideo", "banner",
    /// "squarebanner", "native", "appopen", "offerwall"), read from the file on the first call.
    static AdUnitSettings For(const std::string& network, const std::string& format);
    /// Replaces the record of one network and format (tests).
    static void Set(const std::string& network, const std::string& format, const AdUnitSettings& settings);
    /// Takes the records of a vendors.json tree; a malformed member keeps the defaults of that record.
    static void Apply(const json::Tree& tree);
    /// A member of the file that is not an ad network ("remoteconfig", "installed"); null when absent.
    static json::Tree Section(const std::string& name);
    /// Forgets every record; the next lookup reads the file again.
    static void Reset();
};

}  // namespace platform::vendors
