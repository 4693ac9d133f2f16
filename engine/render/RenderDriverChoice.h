#pragma once
// Which SDL render driver the window asks for. OpenGL on a software rasteriser (Mesa's llvmpipe: no graphics
// device, as in a container or under Xvfb on a machine without a graphics card, or LIBGL_ALWAYS_SOFTWARE set) is
// passed over for SDL's software driver: the same pictures, without the GL context and the shader compiles that
// took a window's cold start about 170 ms longer. A driver asked for by name is left to SDL.

#include <string>
#include <vector>

namespace engine::render {

struct RenderDriverInputs {
    /// SDL_RENDER_DRIVER or the render-driver hint; empty when none.
    std::string askedDriver;
    /// LIBGL_ALWAYS_SOFTWARE; empty when unset.
    std::string glAlwaysSoftware;
    /// Device nodes present that may be graphics devices: "/dev/nvidiactl", "/dev/dxg", the entries of /dev/dri.
    std::vector<std::string> deviceNodes;
};

enum class RenderDriverChoice { Default, Software };

RenderDriverChoice ChooseRenderDriver(const RenderDriverInputs& inputs);

/// Whether one of the nodes is a device OpenGL can draw on: an NVIDIA or WSL device, a DRM card or render node.
bool HasGraphicsDevice(const std::vector<std::string>& deviceNodes);

/// The nodes of this machine that HasGraphicsDevice looks at. Asking GL itself for its renderer would cost most
/// of what the software driver saves: loading the GL library and making a context take about 90 ms there.
std::vector<std::string> ProbeDeviceNodes();

}  // namespace engine::render
