#include "main/Options.h"

#include <charconv>
#include <cmath>

namespace korvel {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

struct TextField {
    const char* name;
    const char* what;
    std::string Options::*member;
};

// Options that take one text value as they stand.
const TextField* TextOption(const std::string& name) {
    static const TextField fields[] = {{"--scene", "a scene name", &Options::scene},
                                       {"--screenshot", "a file", &Options::screenshot},
                                       {"--input-script", "a file", &Options::inputScript},
                                       {"--dump-ui", "a file", &Options::dumpUi},
                                       {"--deep-link", "a URL", &Options::deepLink}};
    for (const auto& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options with a value take it from the next argument or after "=".
        std::string name = a, value;
        bool inlineValue = false;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        auto take = [&](const char* what) -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = name + " needs " + what;
                return false;
            }
            value = args[++i];
            return true;
        };
        auto flag = [&]() {
            if (inlineValue) error = name + " takes no value";
            return !inlineValue;
        };
        if (name == "--help" || name == "-h") {
            if (!flag()) return std::nullopt;
            o.help = true;
        } else if (name == "--version") {
            if (!flag()) return std::nullopt;
            o.version = true;
        } else if (name == "--headless") {
            if (!flag()) return std::nullopt;
            o.headless = true;
        } else if (name == "--fixed-step") {
            if (!flag()) return std::nullopt;
            o.fixedStep = true;
        } else if (name == "--automation") {
            if (!flag()) return std::nullopt;
            o.automation = true;
        } else if (name == "--data-dir") {
            if (!take("a folder")) return std::nullopt;
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            o.dataDir = value;
        } else if (name == "--frames") {
            long long n = 0;
            if (!take("a number of frames")) return std::nullopt;
            if (!ParseNumber(value, n) || n < 0) {
                error = "--frames needs a whole number of frames, not \"" + value + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (name == "--seconds") {
            double s = 0;
            if (!take("a number of seconds")) return std::nullopt;
            if (!ParseNumber(value, s) || !std::isfinite(s) || s < 0) {
                error = "--seconds needs a number of seconds, not \"" + value + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (name == "--seed") {
            std::uint32_t s = 0;
            if (!take("a number")) return std::nullopt;
            if (!ParseNumber(value, s)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + value + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else if (auto text = TextOption(name)) {
            if (!take(text->what)) return std::nullopt;
            o.*(text->member) = value;
        } else if (name == "--intent-extra") {
            if (!take("KEY=VALUE")) return std::nullopt;
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--intent-extra needs KEY=VALUE, not \"" + value + "\"";
                return std::nullopt;
            }
            o.intentExtras.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (o.automation && !o.inputScript.empty()) {
            error = "--automation and --input-script cannot be used together";
            return std::nullopt;
        }
    }
    return o;
}

std::string Options::Usage() {
    return "Usage: korvel [options]\n"
           "\n"
           "Starts the game in a portrait window (540 x 960, resizable), or without one.\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --data-dir DIR         keep preferences and saved files in DIR\n"
           "  --headless             run without a window or sound\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of game time\n"
           "  --fixed-step           advance the clock 1/60 s a frame without waiting (fast runs)\n"
           "  --seed N               seed the game's random source\n"
           "  --scene NAME           open the scene NAME after the boot scene\n"
           "  --screenshot FILE      write a PNG of the last frame to FILE\n"
           "  --input-script FILE    play the commands of FILE (wait, waitfor, tap, drag, key, type,\n"
           "                         screenshot, dump, quit); a headless run stops at its end\n"
           "  --dump-ui FILE         write the active object tree as JSON to FILE at the end\n"
           "  --deep-link URL        start as if opened from the link URL\n"
           "  --intent-extra K=V     add an extra to the launch intent (repeatable)\n"
           "  --automation           read script commands from standard input while running and answer\n"
           "                         each with one JSON line on standard output\n"
           "\n"
           "Exit status: 0 success, 1 a script command failed or the game could not run, 2 bad options.\n";
}

}  // namespace korvel
