#pragma once
// A desktop stand-in for an ad network's native adverts: it never has one to give, so a load always fails.

#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace platform::vendors {

struct NativeAdContent {
    std::string icon, adChoicesIcon, headline, body, price, callToAction;
    double starRating = 0;
};

class NativeAdStandIn {
public:
    /// Requests a native advert; the stand-in has no fill and raises OnFailed.
    void Load();
    /// The loaded advert; always empty here.
    const std::optional<NativeAdContent>& ad() const { return ad_; }
    int loadRequests() const { return loadRequests_; }

    engine::Event<const std::string&> OnFailed;  // error message

private:
    std::optional<NativeAdContent> ad_;
    int loadRequests_ = 0;
};

}  // namespace platform::vendors
