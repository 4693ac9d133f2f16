/*
 * Completes native advert loads through AdScreen's delay and publishes the result as an event.
 * Load passes on the current generation_ and Complete compares it, so loads begun before a Reset
 * end silently. A failed load leaves the advert of an earlier one in ad_.
 */
#include "platform/vendors/NativeAdStandIn.h"

#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"

namespace platform::vendors {

void NativeAdStandIn::Load() {
    ++loadRequests_;
    log_.push_back("load");
    const AdUnitSettings settings = VendorSettings::For("admob", "native");
    const int generation = generation_;
    // The object must outlive the delay, since the callback keeps only a pointer to it.
    AdScreen::Complete(settings.loadDelay, [this, generation] { Complete(generation); });
}

void NativeAdStandIn::Complete(int generation) {
    if (generation != generation_) return;
    const AdUnitSettings settings = VendorSettings::For("admob", "native");
    if (const auto failure = settings.LoadFailure()) {
        // Without fill the text is "no fill" whatever the code; with fill, a failure code of 3
        // gives "error 3".
        const std::string message = settings.fill ? "error " + std::to_string(*failure) : "no fill";
        log_.push_back("load failed " + message);
        OnFailed.Raise(message);
        return;
    }
    // This is the request count at completion, so two loads requested before either completes are
    // both numbered 2.
    const int n = loadRequests_;
    ad_ = NativeAdContent{.icon = "ui/native_icon",
                          .adChoicesIcon = "ui/native_choices",
                          .headline = "Stand-in advert " + std::to_string(n),
                          .body = "A native advert of the desktop stand-in.",
                          .advertiser = "Stand-in",
                          .price = "Free",
                          .store = "Store",
                          .callToAction = "Install",
                          .starRating = 4.5,
                          .imageCount = 1};
    log_.push_back("loaded");
    OnLoaded.Raise(*ad_);
}

void NativeAdStandIn::Reset() {
    ad_.reset();
    loadRequests_ = 0;
    // Raised, not zeroed, so that a load still in flight cannot match the fresh state.
    ++generation_;
    log_.clear();
}

}  // namespace platform::vendors
