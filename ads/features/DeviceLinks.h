#pragma once
// Opening a web or store address on the device.

#include <functional>
#include <string>

namespace StandaloneFeatures {

struct DeviceLinks {
    /// Opens the address; the desktop build logs it until this is pointed at the device's URL opener.
    static inline std::function<void(const std::string&)> openURL;
    static void OpenURL(const std::string& url);
};

}  // namespace StandaloneFeatures
