/*
 * Takes one ad unit through load, ready, show and close, reading its settings afresh at each load,
 * completion and show. Load gives AdScreen a callback that carries the current generation_, and
 * Destroy raises that number so that earlier loads end without an event. A show uses up the ready
 * advert, so another Load must complete before the next one.
 */
#include "platform/vendors/InterstitialStandIn.h"

#include "engine/storage/Log.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"

namespace platform::vendors {

void InterstitialStandIn::Load() {
    ++loadRequests_;
    ++loading_;
    log_.push_back("load");
    const AdUnitSettings settings = VendorSettings::For(network_, format_);
    const int generation = generation_;
    // The callback holds a bare this, so the object must still exist when the delay runs out.
    AdScreen::Complete(settings.loadDelay, [this, generation] { Complete(generation); });
}

void InterstitialStandIn::Complete(int generation) {
    if (loading_ > 0) --loading_;
    // A load begun in generation 0 that completes after one Destroy finds 1 here and changes
    // neither ready_ nor the log.
    if (generation != generation_) return;
    const AdUnitSettings settings = VendorSettings::For(network_, format_);
    if (const auto failure = settings.LoadFailure()) {
        const int code = *failure;
        // A failed load also drops an advert that an earlier load had made ready.
        ready_ = false;
        log_.push_back("load failed " + std::to_string(code));
        OnLoadFailed.Raise(code);
        return;
    }
    ready_ = true;
    log_.push_back("loaded");
    OnLoaded.Raise();
}

void InterstitialStandIn::Destroy() {
    ready_ = false;
    ++generation_;
    loading_ = 0;
    log_.push_back("destroy");
}

void InterstitialStandIn::Reset() {
    // Going through Destroy moves generation_ on instead of back to 0, where an old completion
    // could match again. The log is cleared afterwards because Destroy writes to it.
    Destroy();
    loadRequests_ = shows_ = 0;
    lastPlacement_.clear();
    log_.clear();
}

bool InterstitialStandIn::Show(const std::string& placement) {
    if (!ready_) return false;
    // Cleared before the settings are looked at, so the advert is spent even when the show fails.
    ready_ = false;
    const AdUnitSettings settings = VendorSettings::For(network_, format_);
    log_.push_back("show" + (placement.empty() ? std::string() : " " + placement));
    ShownAd ad{.network = network_,
               .format = format_,
               .placement = placement,
               .rewarded = rewarded(),
               .rewardSeconds = rewarded() ? settings.rewardSeconds : 0};
    // A configured error short-circuits the test, and the ad screen is then not asked at all. The
    // callback copies the placement because it may run after the caller's string is gone.
    if (settings.showError != 0 || !AdScreen::Open(ad, [this, placement](bool watched) {
            if (rewarded() && watched) {
                log_.push_back("rewarded");
                OnRewarded.Raise(placement);
            }
            log_.push_back("closed");
            OnClosed.Raise();
        })) {
        // Code 1 is reported when the settings name no error but the ad screen did not open.
        const int code = settings.showError != 0 ? settings.showError : 1;
        log_.push_back("show failed " + std::to_string(code));
        OnShowFailed.Raise(code);
        return false;
    }
    ++shows_;
    lastPlacement_ = placement;
    OnOpened.Raise(placement);
    OnImpression.Raise(ImpressionData{.adNetwork = network_,
                                      .instanceName = network_ + "_" + format_,
                                      .adUnit = format_ == "rewardedvideo" ? "rewarded_video" : format_,
                                      .revenue = settings.revenue});
    return true;
}

}  // namespace platform::vendors
