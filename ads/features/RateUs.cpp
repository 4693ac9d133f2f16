#include "ads/features/RateUs.h"

#include "ads/features/DeviceLinks.h"

namespace StandaloneFeatures {

void RateUs::OpenRateUSWindow() {
    DeviceLinks::OpenURL(storeLink);
}

}  // namespace StandaloneFeatures
