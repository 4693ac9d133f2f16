/*
 * Simulates a banner's loads, with delay, outcome and revenue taken from its settings record.
 */
#include "platform/vendors/BannerStandIn.h"

#include "platform/vendors/AdScreen.h"
#include "platform/vendors/InterstitialStandIn.h"
#include "platform/vendors/VendorSettings.h"

namespace platform::vendors {

void BannerStandIn::Load() {
    ++loadRequests_;
    log_.push_back("load");
    const AdUnitSettings settings = VendorSettings::For(network_, format_);
    const int generation = generation_;
    // Without a delay this completes inside Load, so handlers run before it returns.
    AdScreen::Complete(settings.loadDelay, [this, generation] { Complete(generation); });
}

void BannerStandIn::Complete(int generation) {
    // Destroy raises the generation, so a load begun at 0 is ignored once it stands at 1.
    if (generation != generation_) return;
    // Read again, so settings changed during the delay decide the outcome.
    const AdUnitSettings settings = VendorSettings::For(network_, format_);
    if (const auto failure = settings.LoadFailure()) {
        const int code = *failure;
        loaded_ = false;
        log_.push_back("load failed " + std::to_string(code));
        OnLoadFailed.Raise(code);
        return;
    }
    loaded_ = true;
    log_.push_back("loaded");
    OnLoaded.Raise();
    if (settings.revenue) OnPaid.Raise(*settings.revenue);
}

void BannerStandIn::Destroy() {
    ++generation_;
    loaded_ = visible_ = false;
    log_.push_back("destroy");
}

void BannerStandIn::Reset() {
    // Comes before the log is cleared, which also removes its "destroy" entry.
    Destroy();
    position_ = BannerPosition::Bottom;
    loadRequests_ = 0;
    log_.clear();
}

}  // namespace platform::vendors
