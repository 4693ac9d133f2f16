/*
 * Turns the argument list into an Options value in one pass from left to right. Each argument is
 * split into a name and an optional inline value, then matched against the flags, the options with
 * checks of their own and the table of plain text options. The first problem ends the pass with a
 * message and no Options, so a caller gets no half-filled result. A repeated option overwrites its
 * earlier value, except --intent-extra, whose pairs add up in order.
 */
#include "main/Options.h"

#include <charconv>
#include <cmath>

namespace korvel {

namespace {

// Accepts the text only if the number fills all of it: from_chars stops at the first character it
// cannot use, so "12x" leaves ptr short of the end. Empty text and values too large for T fail
// through ec, as 4294967296 does for the 32-bit seed. On failure `out` may still have been written
// ("12x" stores 12), so callers must go by the result.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Options without a value that switch something on.
bool* FlagOption(Options& o, const std::string& name) {
    // The pointer leads into the caller's Options, so one lookup both recognises a flag and gives
    // Parse the place to set.
    if (name == "--help" || name == "-h") return &o.help;
    if (name == "--version") return &o.version;
    if (name == "--headless") return &o.headless;
    if (name == "--fixed-step") return &o.fixedStep;
    if (name == "--automation") return &o.automation;
    if (name == "--offscreen-copies") return &o.offscreenCopies;
    return nullptr;
}

// One row of the text option table. The member pointer names the field to fill without needing an
// Options object, and `what` completes the "needs ..." message.
struct TextField {
    const char* name;
    const char* what;
    std::string Options::*member;
};

// Options that take one text value as they stand.
const TextField* TextOption(const std::string& name) {
    // Static, because the pointer to a row is used after this function has returned.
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
        // Only the first "=" splits, so --intent-extra=K=V keeps K=V as its value. Arguments
        // without two leading dashes stay whole, which makes "-h=1" an unknown option.
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        // Fetches the value for the current option. Without an inline value it moves `i` on, so
        // the loop does not read the value as an option; the next argument is taken whatever it
        // looks like, even with leading dashes.
        auto take = [&](const char* what) -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = name + " needs " + what;
                return false;
            }
            value = args[++i];
            return true;
        };
        if (bool* on = FlagOption(o, name)) {
            // Even an empty inline value is refused, as in "--headless=".
            if (inlineValue) {
                error = name + " takes no value";
                return std::nullopt;
            }
            *on = true;
        } else if (name == "--data-dir") {
            if (!take("a folder")) return std::nullopt;
            // An inline "--data-dir=" satisfies take() with empty text, so emptiness needs its own
            // test.
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            o.dataDir = value;
        } else if (name == "--config") {
            if (!take("a file")) return std::nullopt;
            if (value.empty()) {
                error = "--config needs a file";
                return std::nullopt;
            }
            o.configFile = value;
        } else if (name == "--frames" || name == "--seconds" || name == "--seed") {
            const char* what = name == "--frames"    ? "a whole number of frames"
                               : name == "--seconds" ? "a number of seconds"
                                                     : "a whole number from 0 to 4294967295";
            if (!take(what)) return std::nullopt;
            long long frames = 0;
            double seconds = 0;
            std::uint32_t seed = 0;
            bool ok = false;
            // `ok` is assigned only on the line whose name matches, since && stops before it
            // otherwise; the other two lines leave it alone. It covers the range as well: -5
            // parses as a number but still ends up false.
            if (name == "--frames" && (ok = ParseNumber(value, frames) && frames >= 0)) o.frames = frames;
            // from_chars also reads "inf" and "nan" as doubles, hence the isfinite test.
            if (name == "--seconds" && (ok = ParseNumber(value, seconds) && std::isfinite(seconds) && seconds >= 0))
                o.seconds = seconds;
            if (name == "--seed" && (ok = ParseNumber(value, seed))) o.seed = seed;
            if (!ok) {
                error = name + " needs " + what + ", not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (auto text = TextOption(name)) {
            if (!take(text->what)) return std::nullopt;
            o.*(text->member) = value;
        } else if (name == "--intent-extra") {
            if (!take("KEY=VALUE")) return std::nullopt;
            const auto eq = value.find('=');
            // The key must not be empty but the value may be: "K=" is accepted and "=V" is not.
            // "a=b=c" becomes key a with value b=c.
            if (eq == std::string::npos || eq == 0) {
                error = "--intent-extra needs KEY=VALUE, not \"" + value + "\"";
                return std::nullopt;
            }
            o.intentExtras.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            // Quotes the argument as typed, including any "=value" part.
            error = "unknown option " + a;
            return std::nullopt;
        }
        // Checked after every argument, so the clash is found in either order, as soon as the
        // second of the two is read.
        if (o.automation && !o.inputScript.empty()) {
            error = "--automation and --input-script cannot be used together";
            return std::nullopt;
        }
    }
    return o;
}

// Written by hand and not derived from the parsing code, so a new option or a changed default has
// to be entered here too.
std::string Options::Usage() {
    return "Usage: korvel [options]\n"
           "\n"
           "Starts the game in a portrait window (540 x 960, resizable), or without one.\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --data-dir DIR         keep preferences and saved files in DIR\n"
           "  --config FILE          take the SDK settings in FILE over the shipped ones (default: config.json in\n"
           "                         the data folder)\n"
           "  --headless             run without a window or sound\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of game time\n"
           "  --fixed-step           advance the clock 1/60 s a frame without waiting (fast runs)\n"
           "  --seed N               seed the game's random source\n"
           "  --scene NAME           open the scene NAME in place of the lobby\n"
           "  --screenshot FILE      write a PNG of the last frame to FILE (the window's pixels in a window)\n"
           "  --offscreen-copies     beside each screenshot of a window, write FILE.offscreen.png, the\n"
           "                         offscreen renderer's picture of the same frame\n"
           "  --input-script FILE    play the commands of FILE (wait, waitfor, tap, drag, key, type,\n"
           "                         screenshot, dump, quit); a headless run stops at its end\n"
           "  --dump-ui FILE         write the active object tree as JSON to FILE at the end\n"
           "  --deep-link URL        start as if opened from the link URL\n"
           "  --intent-extra K=V     add an extra to the launch intent (repeatable)\n"
           "  --automation           read script commands from standard input while running and answer\n"
           "                         each with one JSON line on standard output; with --fixed-step the\n"
           "                         game advances only while a command runs (lockstep)\n"
           "\n"
           "Exit status: 0 success, 1 a script command failed or the game could not run, 2 bad options.\n";
}

}  // namespace korvel
