/*
 * Passes a URL to the openURL hook when one is set, and otherwise just logs it.
 */
#include "ads/features/DeviceLinks.h"

#include "engine/storage/Log.h"

namespace StandaloneFeatures {

void DeviceLinks::OpenURL(const std::string& url) {
    if (openURL) {
        openURL(url);
        return;
    }
    engine::Debug::Log("Open URL: " + url);
}

}  // namespace StandaloneFeatures
