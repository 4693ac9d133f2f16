/*
 * Opens storeLink through StoreLinks, or the app's own page when it is empty.
 */
#include "ads/features/RateUs.h"

#include "ads/features/StoreLinks.h"

namespace StandaloneFeatures {

void RateUs::OpenRateUSWindow() {
    StoreLinks::OpenStoreOrWeb(storeLink.empty() ? StoreLinks::OwnStorePage() : storeLink);
}

}  // namespace StandaloneFeatures
