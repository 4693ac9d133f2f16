/*
 * Chooses between SDL's default driver and its software one from inputs passed in as plain data;
 * ProbeDeviceNodes alone looks at the machine, and the deviceNodes input is matched against the
 * same paths that it collects.
 */
#include "engine/render/RenderDriverChoice.h"

#include <filesystem>
#include <system_error>

namespace engine::render {

bool HasGraphicsDevice(const std::vector<std::string>& deviceNodes) {
    for (const std::string& node : deviceNodes) {
        const std::filesystem::path path(node);
        const std::string name = path.filename().string();
        if (node == "/dev/nvidiactl" || node == "/dev/dxg") return true;
        if (path.parent_path() == "/dev/dri" && (name.starts_with("renderD") || name.starts_with("card"))) return true;
    }
    return false;
}

RenderDriverChoice ChooseRenderDriver(const RenderDriverInputs& inputs) {
    if (!inputs.askedDriver.empty()) return RenderDriverChoice::Default;
    // Any text but exactly "0" forces software, even "false"; a driver asked for by name has
    // already won.
    const bool forcedSoftware = !inputs.glAlwaysSoftware.empty() && inputs.glAlwaysSoftware != "0";
    if (!forcedSoftware && HasGraphicsDevice(inputs.deviceNodes)) return RenderDriverChoice::Default;
    return RenderDriverChoice::Software;
}

std::vector<std::string> ProbeDeviceNodes() {
    std::vector<std::string> nodes;
    std::error_code ec;
    for (const char* device : {"/dev/nvidiactl", "/dev/dxg"})
        if (std::filesystem::exists(device, ec)) nodes.emplace_back(device);
    // With the error_code, a missing /dev/dri yields an end iterator instead of an exception, so
    // the loop adds nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        nodes.push_back(entry.path().string());
    return nodes;
}

}  // namespace engine::render
