/*
 * Table test of the rule that picks between the default render driver and the software one. Each
 * case hands ChooseRenderDriver a requested driver name, a software switch and a list of device
 * paths, and compares the answer. The inputs are plain values, so no case depends on the devices
 * of the machine that runs the test.
 */
#include "engine/render/RenderDriverChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::render::ChooseRenderDriver;
using engine::render::RenderDriverChoice;
using engine::render::RenderDriverInputs;

TEST(RenderDriverChoice, SoftwareOnlyWhereOpenGLWouldDrawInSoftwareAndNoDriverWasAskedFor) {
    constexpr auto Default = RenderDriverChoice::Default;
    constexpr auto Software = RenderDriverChoice::Software;
    const std::vector<std::string> none;
    const std::vector<std::string> render{"/dev/dri/renderD128"};
    struct Case {
        const char* name;
        RenderDriverInputs inputs;
        RenderDriverChoice expected;
    };
    // The cases fix an order of precedence: a requested name gives Default even with the switch at
    // 1 and no device; then a switch other than empty or 0 gives Software despite a device;
    // otherwise the paths decide.
    for (const Case& c : {
             Case{"no device", {"", "", none}, Software},
             Case{"a DRM render node", {"", "", render}, Default},
             Case{"a DRM card", {"", "", {"/dev/dri/card0"}}, Default},
             Case{"an NVIDIA device", {"", "", {"/dev/nvidiactl"}}, Default},
             Case{"a WSL device", {"", "", {"/dev/dxg"}}, Default},
             Case{"only other nodes of /dev/dri", {"", "", {"/dev/dri/by-path", "/dev/dri/controlD64"}}, Software},
             Case{"a render-like name outside /dev/dri", {"", "", {"/dev/renderD128", "/tmp/dri/card0"}}, Software},
             Case{"a device, GL forced to software", {"", "1", render}, Software},
             Case{"a device, GL forced to software by any text", {"", "true", render}, Software},
             Case{"a device, the software switch at 0", {"", "0", render}, Default},
             Case{"no device, the software switch at 0", {"", "0", none}, Software},
             Case{"OpenGL asked for without a device", {"opengl", "1", none}, Default},
             Case{"software asked for with a device", {"software", "", render}, Default},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseRenderDriver(c.inputs), c.expected);
    }
}

}  // namespace
