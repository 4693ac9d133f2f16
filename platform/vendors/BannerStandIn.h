#pragma once
// A desktop stand-in for a network's banner view: loads as its settings record says, and is shown or hidden at a
// position. Nothing is drawn; the state is kept for tests and logged.

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace platform::vendors {

enum class BannerPosition { Top, Bottom, Center };

class BannerStandIn {
public:
    /// `format` names the settings record ("banner", "squarebanner").
    BannerStandIn(std::string network, std::string format) : network_(std::move(network)), format_(std::move(format)) {}

    void Load();
    bool IsLoaded() const { return loaded_; }
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    bool IsVisible() const { return visible_; }
    void SetPosition(BannerPosition position) { position_ = position; }
    BannerPosition position() const { return position_; }
    /// Drops the view's advert; a load in flight is forgotten.
    void Destroy();
    /// Back to a fresh view: no advert, hidden at the bottom, counters and log cleared (a new engine, tests).
    void Reset();
    int loadRequests() const { return loadRequests_; }
    const std::vector<std::string>& log() const { return log_; }

    engine::Event<> OnLoaded;
    engine::Event<int> OnLoadFailed;  // error code
    engine::Event<double> OnPaid;     // revenue

private:
    void Complete(int generation);

    std::string network_, format_;
    bool loaded_ = false, visible_ = false;
    BannerPosition position_ = BannerPosition::Bottom;
    int generation_ = 0;
    int loadRequests_ = 0;
    std::vector<std::string> log_;
};

}  // namespace platform::vendors
