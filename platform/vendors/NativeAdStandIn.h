#pragma once
// A desktop stand-in for an ad network's native adverts: a load completes as its settings record says and, when
// filled, gives an advert with its texts and pictures (sprite names).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace platform::vendors {

struct NativeAdContent {
    std::string icon, adChoicesIcon, headline, body, advertiser, price, store, callToAction;
    double starRating = 0;
    int imageCount = 0;
};

class NativeAdStandIn {
public:
    /// Requests a native advert; OnLoaded with the new advert, or OnFailed with the error message.
    void Load();
    /// The advert of the last successful load, if any (a later one replaces it).
    const std::optional<NativeAdContent>& ad() const { return ad_; }
    int loadRequests() const { return loadRequests_; }
    const std::vector<std::string>& log() const { return log_; }
    /// Forgets the advert and the counts.
    void Reset();

    engine::Event<const NativeAdContent&> OnLoaded;
    engine::Event<const std::string&> OnFailed;  // error message

private:
    void Complete(int generation);

    std::optional<NativeAdContent> ad_;
    int loadRequests_ = 0;
    int generation_ = 0;
    std::vector<std::string> log_;
};

}  // namespace platform::vendors
