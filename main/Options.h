#pragma once
// The command line of the korvel executable.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel {

struct Options {
    bool help = false;
    bool version = false;
    std::string dataDir;
    /// The SDK settings override file; empty: config.json in the data folder.
    std::string configFile;
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    bool fixedStep = false;
    std::optional<std::uint32_t> seed;
    std::string scene;
    std::string screenshot;
    std::string inputScript;
    std::string dumpUi;
    std::string deepLink;
    std::vector<std::pair<std::string, std::string>> intentExtras;
    bool automation = false;
    bool offscreenCopies = false;

    /// Reads the arguments (without the program name); `error` names the first bad one.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

}  // namespace korvel
