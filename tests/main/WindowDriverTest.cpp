// Runs korvel in a real X window (Xvfb) and reads the render driver the window chose from its log: SDL's software
// driver where OpenGL would draw on a software rasteriser and no driver was asked for, else the one asked for or
// SDL's default. Skipped when Xvfb is not installed.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderDriverChoice.h"
#include "tests/main/KorvelProcess.h"
#include "tests/main/XServer.h"

namespace {

using korvel::test::Outcome;
using korvel::test::RunKorvel;
using korvel::test::TempDir;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kSoftwareChosen = "Window: no graphics device for OpenGL; drawing with the software driver";

class WindowDriver : public korvel::test::XWindowSuite<> {
protected:
    // A second of the boot scene in the window with `asked` as SDL_RENDER_DRIVER and `glSoftware` as
    // LIBGL_ALWAYS_SOFTWARE ("" for neither); its log.
    std::string Run(const std::string& asked, const std::string& glSoftware) const {
        const std::string suppressions = (data.path() / "lsan.supp").string();
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        const std::string script = (data.path() / "quit.txt").string();
        std::ofstream(script) << "wait 1\nquit\n";
        // Mesa's GL driver is unloaded before the leak check, which then cannot name what it keeps.
        const Env env = {{"DISPLAY", x->display()},
                         {"SDL_RENDER_DRIVER", asked},
                         {"LIBGL_ALWAYS_SOFTWARE", glSoftware},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"LSAN_OPTIONS", "detect_leaks=0"}};
        const Outcome o = RunKorvel({"--fixed-step", "--input-script", script}, data, {}, env);
        EXPECT_EQ(o.status, 0) << o.err;
        return o.err;
    }
    TempDir data;
};

TEST_F(WindowDriver, TheLogNamesTheDriverChosenForTheMachineAndTheEnvironment) {
    // OpenGL forced onto Mesa's software rasteriser: the software driver, with the reason.
    std::string log = Run("", "1");
    EXPECT_NE(log.find(kSoftwareChosen), std::string::npos) << log;
    EXPECT_NE(log.find("Window: drawing with the software driver"), std::string::npos) << log;

    // A driver asked for by name is SDL's to choose, whatever the rasteriser.
    log = Run("opengl", "1");
    EXPECT_EQ(log.find(kSoftwareChosen), std::string::npos) << log;
    EXPECT_NE(log.find("Window: drawing with the opengl driver"), std::string::npos) << log;

    // Nothing asked for: this machine's graphics devices decide.
    log = Run("", "");
    const bool device = engine::render::HasGraphicsDevice(engine::render::ProbeDeviceNodes());
    EXPECT_EQ(log.find(kSoftwareChosen) != std::string::npos, !device) << log;
    if (!device) {
        EXPECT_NE(log.find("Window: drawing with the software driver"), std::string::npos) << log;
    }
}

}  // namespace
