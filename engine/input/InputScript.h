#pragma once
// Scripts that drive the running game through the real event system, one command a line:
//
//   wait SECONDS            let SECONDS of (unscaled) time pass
//   waitfor PATH [SECONDS]  until an active object exists at PATH (default 10 s); failing when time runs out
//   tap PATH                press and release at the centre of the active object at PATH
//   drag PATH DX DY         press at its centre, move DX, DY canvas units (y up) over a few frames, release
//   key back                the back key
//   app pause|resume        the app goes to the background or comes back (the engine's pause notice)
//   type TEXT               the rest of the line as typed text
//   screenshot FILE         through the executable's screenshot hook
//   dump [FILE]             the UI tree (UiDump) to FILE, or into the command's result when no file is given
//   quit                    ends the run successfully
//
// Blank lines and lines starting with '#' are skipped. PATH is "Root/Child/..." from a root of a loaded scene.

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

struct ScriptCommand {
    enum class Kind { Wait, WaitFor, Tap, Drag, Key, App, Type, Screenshot, Dump, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string path;      // WaitFor, Tap, Drag; the file of Screenshot and Dump
    double seconds = 0;    // Wait, WaitFor
    float dx = 0, dy = 0;  // Drag
    std::string text;      // Type; the key name of Key; "pause" or "resume" for App
};

class InputScript {
public:
    static constexpr double kDefaultWaitForSeconds = 10;

    /// The commands, or "line N: ..." for the first bad line.
    static Result<std::vector<ScriptCommand>> Parse(const std::string& script);
    /// One line: its command, nullopt for a blank or comment line, or "line N: ..." when it is bad.
    static Result<std::optional<ScriptCommand>> ParseLine(const std::string& line, int number);
    static const char* Name(ScriptCommand::Kind kind);
};

/// What one command came to.
struct ScriptResult {
    const ScriptCommand* command = nullptr;
    bool ok = true;
    std::string message;  // the failure, when not ok
    nlohmann::json data;  // the tree, for a dump without a file
};

/// Steps commands against the running engine. Call Update() once a frame, before the engine's Step. A command
/// needs the frames stepped while it is in progress (not idle() after Update): a wait its seconds of frames, a tap
/// two (press, release), a drag eight, a key, an app notice or typed text one, a waitfor until its object shows; a
/// dump, a screenshot and quit need none.
class InputScriptRunner {
public:
    enum class State { Running, Finished, Quit, Failed };

    InputScriptRunner() = default;
    explicit InputScriptRunner(std::vector<ScriptCommand> commands);

    /// Queues more commands (the automation mode feeds them one at a time).
    void Append(ScriptCommand command);
    void Append(std::vector<ScriptCommand> commands);

    /// Writes a PNG of the current frame; false with `error` set when it cannot. Supplied by the executable.
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    /// Sends the engine's pause notice (true: to the background). Supplied by the executable.
    std::function<void(bool paused)> appPause;
    /// Called after every command with its outcome.
    std::function<void(const ScriptResult&)> onResult;

    State Update();
    State state() const { return state_; }
    /// Empty unless the run failed: "line N: <command>: <reason>".
    const std::string& error() const { return error_; }
    bool idle() const { return queue_.empty(); }

private:
    bool Begin(const ScriptCommand& c);
    /// Advances the command at the front; true when it is done.
    bool Continue(const ScriptCommand& c);
    void Finish(const ScriptCommand& c, bool ok, std::string message = {}, nlohmann::json data = {});

    std::deque<ScriptCommand> queue_;
    State state_ = State::Running;
    std::string error_;
    bool started_ = false;
    double startTime_ = 0;
    int step_ = 0;
    float pressX_ = 0, pressY_ = 0;  // window pixels of a tap or drag in progress
};

}  // namespace engine
