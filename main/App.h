#pragma once
// One run of the game: engine, storage, scenes, renderer, sound and input, stepped frame by frame until the
// window closes, a limit is reached or the script ends.

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputScript.h"
#include "main/Options.h"

namespace engine {
class Engine;
class UISystem;
namespace render {
class Renderer;
class WindowRenderer;
}  // namespace render
}  // namespace engine

namespace korvel {

class AutomationInput;

class App {
public:
    explicit App(Options options);
    ~App();
    /// The process exit status: 0 success, 1 failure of the script or of the start, 2 bad options.
    int Run();

private:
    using Clock = std::chrono::steady_clock;
    /// What the script's commands leave the loop to do this time round.
    enum class Command { Go, Hold, Stop };

    // The steps of a run, in order. The two start steps return the exit status when the run cannot go on.
    std::optional<int> ApplyOptions();  ///< data and settings folders, resources, launch intent, seed, the script
    std::optional<int> Start();         ///< sound, engine, renderer, the boot scene
    void MakeRunner();
    void TakeAutomationCommands();             ///< automation lines waiting on standard input become commands
    Command RunCommands(int& status);          ///< steps the script runner; sets `status` on a failed script
    bool Frame(Clock::time_point frameStart);  ///< one frame; false when a limit or a quit ends the run
    int Finish(int status);                    ///< the last screenshot and dump, then the teardown
    void StartClipMaker();                     ///< a worker makes every sound clip ahead of its first play
    bool Lockstep() const { return options_.automation && options_.fixedStep; }
    engine::UISystem& Ui() const;

    Options options_;
    std::vector<engine::ScriptCommand> script_;
    std::jthread clipMaker_;
    bool makeClips_ = false;  ///< the clip maker starts once the window has shown its first frame
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::render::Renderer> renderer_;
    engine::render::WindowRenderer* window_ = nullptr;
    std::unique_ptr<engine::InputScriptRunner> runner_;
    std::unique_ptr<AutomationInput> automation_;
    int automationLine_ = 0;
    engine::Subscription heapTrim_;
    bool trimHeap_ = false;  ///< a scene was loaded: the heap's free pages go back after the next frame
    long long frames_ = 0;
    double gameSeconds_ = 0;
    Clock::time_point lastFrame_ = Clock::now();
};

/// Registers the scenes of the game.
void RegisterScenes();
/// The scene every run starts with.
const char* BootSceneName();

}  // namespace korvel
