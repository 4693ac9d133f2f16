#pragma once
// A desktop stand-in for an ad network's interstitial: ready once loaded, and "shown" by logging and raising the
// events a real network raises (opened, then closed at once, since nothing covers the window).

#include <string>

#include "engine/core/Event.h"

namespace platform::vendors {

class InterstitialStandIn {
public:
    explicit InterstitialStandIn(std::string network) : network_(std::move(network)) {}

    /// Starts a load; the stand-in fills at once and raises OnLoaded.
    void Load();
    bool IsReady() const { return ready_; }
    /// Shows the loaded advert: logs, raises OnOpened then OnClosed and is empty again. False when none is loaded.
    bool Show(const std::string& placement = {});
    /// Drops the loaded advert.
    void Destroy() { ready_ = false; }

    const std::string& network() const { return network_; }
    int loadRequests() const { return loadRequests_; }
    int shows() const { return shows_; }
    const std::string& lastPlacement() const { return lastPlacement_; }

    engine::Event<> OnLoaded;
    engine::Event<const std::string&> OnOpened;  // placement
    engine::Event<> OnClosed;

private:
    std::string network_;
    bool ready_ = false;
    int loadRequests_ = 0;
    int shows_ = 0;
    std::string lastPlacement_;
};

}  // namespace platform::vendors
