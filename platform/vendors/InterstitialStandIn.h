#pragma once
// A desktop stand-in for an ad network's full-screen advert (interstitial, rewarded video, app-open ad). A load
// completes as its settings record says (fill, no fill, a load error, after a delay); a show opens the advert on
// the ad screen, where it stays until it is closed, and raises the events a real network raises. Every call and
// event is logged for tests.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace platform::vendors {

struct ImpressionData {
    std::string adNetwork;     // the network that served it
    std::string instanceName;  // the ad unit's instance
    std::string adUnit;        // the format: "interstitial", "rewarded_video", "banner"
    std::optional<double> revenue;
};

class InterstitialStandIn {
public:
    /// `format` names the settings record ("interstitial", "rewardedvideo", "appopen").
    explicit InterstitialStandIn(std::string network, std::string format = "interstitial")
        : network_(std::move(network)), format_(std::move(format)) {}

    /// Starts a load; it completes with OnLoaded or OnLoadFailed now or after the record's delay.
    void Load();
    bool IsReady() const { return ready_; }
    bool IsLoading() const { return loading_ > 0; }
    /// Opens the loaded advert on the ad screen (rewarded when this is a rewarded format). False, with
    /// OnShowFailed, when the show fails; false without an event when none is loaded.
    bool Show(const std::string& placement = {});
    /// Drops the loaded advert.
    void Destroy();
    /// Back to a fresh unit: no advert, no load in flight, counters and log cleared (a new engine, tests).
    void Reset();

    const std::string& network() const { return network_; }
    const std::string& format() const { return format_; }
    int loadRequests() const { return loadRequests_; }
    int shows() const { return shows_; }
    const std::string& lastPlacement() const { return lastPlacement_; }
    const std::vector<std::string>& log() const { return log_; }
    void ClearLog() { log_.clear(); }

    engine::Event<> OnLoaded;
    engine::Event<int> OnLoadFailed;               // error code
    engine::Event<const std::string&> OnOpened;    // placement
    engine::Event<int> OnShowFailed;               // error code
    engine::Event<const std::string&> OnRewarded;  // placement; before OnClosed, when a rewarded advert was watched
    engine::Event<> OnClosed;
    engine::Event<const ImpressionData&> OnImpression;

private:
    void Complete(int generation);
    bool rewarded() const { return format_ == "rewardedvideo"; }

    std::string network_, format_;
    bool ready_ = false;
    int loading_ = 0;
    int generation_ = 0;
    int loadRequests_ = 0;
    int shows_ = 0;
    std::string lastPlacement_;
    std::vector<std::string> log_;
};

}  // namespace platform::vendors
