/*
 * Parses a line-based script of UI commands and plays it against the running program over several
 * frames. Parse turns the text into commands or stops at the first bad line; the runner keeps them
 * in a queue and works on the front one. Update has to be called once a frame: Begin starts a
 * command and injects its first input, Continue checks or advances it, and Finish reports the
 * result and removes it. A failure or a quit stops the run, with later commands left in the queue.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ObjectPath.h"
#include "engine/input/UiDump.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

constexpr int kDragSteps = 6;

/// Splits at spaces; "double quotes" keep spaces in one token.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
    // A quote counts only at the start of a token: tap "Main Menu/Play" gives tap and Main
    // Menu/Play, while a"b stays one token with its quote.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string token;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unclosed quote";
                return false;
            }
            token = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) token += line[i++];
        }
        out.push_back(std::move(token));
    }
    return true;
}

bool number(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    // Accepts a value only if the whole token is consumed, so 1.5s fails; isfinite rejects inf and
    // nan, which from_chars does parse.
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

const char* InputScript::Name(ScriptCommand::Kind kind) {
    switch (kind) {
        case ScriptCommand::Kind::Wait:
            return "wait";
        case ScriptCommand::Kind::WaitFor:
            return "waitfor";
        case ScriptCommand::Kind::Tap:
            return "tap";
        case ScriptCommand::Kind::Drag:
            return "drag";
        case ScriptCommand::Kind::Key:
            return "key";
        case ScriptCommand::Kind::App:
            return "app";
        case ScriptCommand::Kind::Type:
            return "type";
        case ScriptCommand::Kind::Screenshot:
            return "screenshot";
        case ScriptCommand::Kind::Dump:
            return "dump";
        case ScriptCommand::Kind::Quit:
            return "quit";
    }
    return "?";
}

// Gives a command, an empty optional for a blank or # line, or an error that carries the line
// number. The number is also stored in the command for messages at run time.
Result<std::optional<ScriptCommand>> InputScript::ParseLine(const std::string& rawLine, int number_) {
    std::string error;
    std::string line = rawLine;
    // Scripts with CRLF line ends leave a carriage return here, which would otherwise become part
    // of a type text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return std::optional<ScriptCommand>();

    auto fail = [&](const std::string& what) { return Error{"line " + std::to_string(number_) + ": " + what}; };
    auto failed = [&] { return Error{error}; };
    std::vector<std::string> args;
    std::string tokenError;
    if (!tokenize(line, args, tokenError)) return fail(tokenError);
    const std::string name = args.front();
    args.erase(args.begin());

    ScriptCommand c;
    c.line = number_;
    auto count = [&](std::size_t min, std::size_t max, const char* usage) {
        if (args.size() < min) {
            error = "line " + std::to_string(number_) + ": " + name + " needs " + usage;
            return false;
        }
        if (args.size() > max) {
            error = "line " + std::to_string(number_) + ": " + name + ": unexpected " + inQuotes(args[max]);
            return false;
        }
        return true;
    };
    auto seconds = [&](const std::string& s, double& out) {
        if (!number(s, out) || out < 0) {
            error =
                "line " + std::to_string(number_) + ": " + name + ": " + inQuotes(s) + " is not a number of seconds";
            return false;
        }
        return true;
    };

    if (name == "wait") {
        c.kind = ScriptCommand::Kind::Wait;
        if (!count(1, 1, "SECONDS") || !seconds(args[0], c.seconds)) return failed();
    } else if (name == "waitfor") {
        c.kind = ScriptCommand::Kind::WaitFor;
        if (!count(1, 2, "PATH [SECONDS]")) return failed();
        c.path = args[0];
        c.seconds = kDefaultWaitForSeconds;
        if (args.size() == 2 && !seconds(args[1], c.seconds)) return failed();
    } else if (name == "tap") {
        c.kind = ScriptCommand::Kind::Tap;
        if (!count(1, 1, "PATH")) return failed();
        c.path = args[0];
    } else if (name == "drag") {
        c.kind = ScriptCommand::Kind::Drag;
        if (!count(3, 3, "PATH DX DY")) return failed();
        c.path = args[0];
        double dx = 0, dy = 0;
        if (!number(args[1], dx) || !number(args[2], dy))
            return fail("drag: " + inQuotes(args[1] + " " + args[2]) + " is not a pair of numbers");
        c.dx = static_cast<float>(dx);
        c.dy = static_cast<float>(dy);
    } else if (name == "key") {
        c.kind = ScriptCommand::Kind::Key;
        if (!count(1, 1, "a key name (back)")) return failed();
        if (args[0] != "back") return fail("key: unknown key " + inQuotes(args[0]) + " (expected back)");
        c.text = args[0];
    } else if (name == "app") {
        c.kind = ScriptCommand::Kind::App;
        if (!count(1, 1, "pause or resume")) return failed();
        if (args[0] != "pause" && args[0] != "resume")
            return fail("app: unknown notice " + inQuotes(args[0]) + " (expected pause or resume)");
        c.text = args[0];
    } else if (name == "type") {
        c.kind = ScriptCommand::Kind::Type;
        // The text is cut from the raw line, not from the tokens, so quotes and inner spaces
        // survive. Only the one character after the word is dropped: type followed by two spaces
        // and hi gives a space and hi.
        const std::size_t start = line.find("type", first) + 4;
        c.text = start < line.size() ? line.substr(start + 1) : std::string();
        if (c.text.empty()) return fail("type needs TEXT");
    } else if (name == "screenshot") {
        c.kind = ScriptCommand::Kind::Screenshot;
        if (!count(1, 1, "FILE")) return failed();
        c.path = args[0];
    } else if (name == "dump") {
        c.kind = ScriptCommand::Kind::Dump;
        if (!count(0, 1, "[FILE]")) return failed();
        // An empty path later means that the tree goes into the result instead of a file.
        if (!args.empty()) c.path = args[0];
    } else if (name == "quit") {
        c.kind = ScriptCommand::Kind::Quit;
        if (!count(0, 0, "nothing")) return failed();
    } else {
        return fail("unknown command " + inQuotes(name));
    }
    return std::optional<ScriptCommand>(std::move(c));
}

Result<std::vector<ScriptCommand>> InputScript::Parse(const std::string& script) {
    std::vector<ScriptCommand> commands;
    std::size_t start = 0;
    int number_ = 0;
    // Blank and comment lines are counted as well, so in a script of wait 1, an empty line and
    // quit, the quit has number 3. An empty last line still passes through once, and ParseLine
    // skips it.
    while (start <= script.size()) {
        const std::size_t end = script.find('\n', start);
        const std::string line = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++number_;
        auto c = ParseLine(line, number_);
        if (!c) return Error{c.Message()};
        if (c.Value()) commands.push_back(std::move(*c.Value()));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return commands;
}

// ---- runner

InputScriptRunner::InputScriptRunner(std::vector<ScriptCommand> commands) {
    Append(std::move(commands));
}

void InputScriptRunner::Append(ScriptCommand command) {
    queue_.push_back(std::move(command));
    // A finished runner starts again when commands arrive; after a failure or a quit they are
    // queued but not run.
    if (state_ == State::Finished) state_ = State::Running;
}

void InputScriptRunner::Append(std::vector<ScriptCommand> commands) {
    for (auto& c : commands) Append(std::move(c));
}

InputScriptRunner::State InputScriptRunner::Update() {
    while (state_ == State::Running && !queue_.empty()) {
        // A copy, so c stays valid after Finish pops the entry. The result handed to onResult
        // points at it, so that pointer must not be kept.
        const ScriptCommand c = queue_.front();
        if (!started_) {
            started_ = true;
            startTime_ = Time::unscaledTime();
            step_ = 0;
            if (!Begin(c)) break;
            // Input goes in this frame and is handled by its step; the rest of a tap or drag follows a step a frame.
            if (c.kind == ScriptCommand::Kind::Tap || c.kind == ScriptCommand::Kind::Drag ||
                c.kind == ScriptCommand::Kind::Key || c.kind == ScriptCommand::Kind::App ||
                c.kind == ScriptCommand::Kind::Type)
                break;
        }
        // True means the command is done, and the next may begin in the same Update; false leaves
        // it for a later frame. So a wait 0 and a dump after it share one call.
        if (!Continue(c)) break;
    }
    if (state_ == State::Running && queue_.empty()) state_ = State::Finished;
    return state_;
}

void InputScriptRunner::Finish(const ScriptCommand& c, bool ok, std::string message, nlohmann::json data) {
    ScriptResult result;
    result.command = &c;
    result.ok = ok;
    if (!ok) {
        result.message = "line " + std::to_string(c.line) + ": " + InputScript::Name(c.kind) +
                         (c.path.empty() ? "" : " " + c.path) + ": " + message;
        error_ = result.message;
        state_ = State::Failed;
    } else if (c.kind == ScriptCommand::Kind::Quit) {
        state_ = State::Quit;
    }
    result.data = std::move(data);
    started_ = false;
    if (onResult) onResult(result);
    if (!queue_.empty()) queue_.pop_front();
}

// Returns false only when the command has failed and Finish has removed it; Continue must not be
// called for it then.
bool InputScriptRunner::Begin(const ScriptCommand& c) {
    if (c.kind == ScriptCommand::Kind::Key) Input::InjectKey(KeyCode::Back);
    if (c.kind == ScriptCommand::Kind::App) {
        if (!appPause) {
            Finish(c, false, "app notices are not available in this run");
            return false;
        }
        appPause(c.text == "pause");
    }
    if (c.kind == ScriptCommand::Kind::Type) Input::InjectText(c.text);
    if (c.kind != ScriptCommand::Kind::Tap && c.kind != ScriptCommand::Kind::Drag) return true;
    // The target is resolved once. Later steps use the stored press pixel, so an object that moves
    // or vanishes in between does not change where the input lands.
    GameObject* target = ObjectPath::Find(c.path);
    if (!target) {
        Finish(c, false, "no object at this path");
        return false;
    }
    if (!target->activeInHierarchy()) {
        Finish(c, false, "the object is inactive");
        return false;
    }
    Vector3 corners[4];
    target->transform()->GetWorldCorners(corners);
    // Opposite corners average to the centre even for a rotated rectangle: (100, 200) and (300,
    // 260) give (200, 230).
    const Vector2 centre = (corners[0].xy() + corners[2].xy()) * 0.5f;
    const Vector2 pixel = Screen::viewport().CanvasToScreen(centre);
    pressX_ = pixel.x;
    pressY_ = pixel.y;
    Input::InjectPointer(PointerAction::Down, pixel);
    return true;
}

bool InputScriptRunner::Continue(const ScriptCommand& c) {
    const double elapsed = Time::unscaledTime() - startTime_;
    switch (c.kind) {
        case ScriptCommand::Kind::Wait:
            // The tiny allowance keeps a rounding error in the subtraction from costing one more
            // frame.
            if (elapsed + 1e-9 < c.seconds) return false;
            break;
        case ScriptCommand::Kind::WaitFor:
            // The object is checked before the time limit, so one that appears in the last frame
            // still counts, and a limit of 0 gives exactly one check.
            if (!ObjectPath::FindActive(c.path)) {
                if (elapsed + 1e-9 < c.seconds) return false;
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%g", c.seconds);
                Finish(c, false, std::string("no active object at this path after ") + buffer + " s");
                return true;
            }
            break;
        case ScriptCommand::Kind::Tap:
            // Down went in at Begin; up the next frame; done the frame after, once the click was handled.
            if (++step_ == 1) Input::InjectPointer(PointerAction::Up, {pressX_, pressY_});
            if (step_ < 2) return false;
            break;
        case ScriptCommand::Kind::Drag: {
            ++step_;
            // Steps 1 to 6 send moves, step 7 the up, and step 8 finishes, once the release was
            // handled.
            if (step_ <= kDragSteps + 1) {
                const render::Viewport v = Screen::viewport();
                // The offset is in canvas units, so the start is converted back before adding it.
                // With dx 60, step 3 is half way, at 30; step 7 would be 7/6 and is clamped to 1,
                // so the up lands where the last move did.
                const Vector2 start = v.ScreenToCanvas({pressX_, pressY_});
                const float t = std::min(1.0f, static_cast<float>(step_) / kDragSteps);
                const Vector2 at = v.CanvasToScreen(start + Vector2{c.dx, c.dy} * t);
                Input::InjectPointer(step_ <= kDragSteps ? PointerAction::Move : PointerAction::Up, at);
                return false;
            }
            break;
        }
        case ScriptCommand::Kind::Key:
        case ScriptCommand::Kind::App:
        case ScriptCommand::Kind::Type:
            break;  // went in at Begin and was handled by the frame since
        case ScriptCommand::Kind::Screenshot: {
            std::string error;
            if (!screenshot) {
                Finish(c, false, "screenshots are not available in this run");
                return true;
            }
            if (!screenshot(c.path, error)) {
                Finish(c, false, error.empty() ? "could not be written" : error);
                return true;
            }
            break;
        }
        case ScriptCommand::Kind::Dump: {
            if (c.path.empty()) {
                Finish(c, true, {}, UiDump::Tree());
                return true;
            }
            std::string error;
            if (!UiDump::WriteFile(c.path, error)) {
                Finish(c, false, error);
                return true;
            }
            break;
        }
        case ScriptCommand::Kind::Quit:
            break;
    }
    // Shared success path; for a quit, Finish also switches the state, which ends the loop in
    // Update.
    Finish(c, true);
    return true;
}

}  // namespace engine
