#include "ads/features/RateUs.h"

#include "engine/storage/Log.h"
#include "platform/device/Device.h"

namespace StandaloneFeatures {

void RateUs::OpenRateUSWindow() {
    if (storeLink.empty()) {
        engine::Debug::LogWarning("RateUs: no store page is set");
        return;
    }
    platform::Device::OpenUrl(storeLink);
}

}  // namespace StandaloneFeatures
