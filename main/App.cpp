/*
 * Runs the game from its options to an exit status, in a window or headless. Run applies the
 * options, starts the engine and its scenes, then loops: window events become injected input,
 * script and driver commands go through one runner, and Frame steps, draws and paces the game. A
 * limit, a quit or a failed script ends the loop, and Finish writes the last pictures and takes
 * everything down in order. The UI system's draw list feeds the renderer and the screenshots
 * alike.
 */
#include "main/App.h"

#include <SDL2/SDL.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/util/GameRandom.h"
#include "engine/anim/PostEffect.h"
#include "engine/audio/Audio.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/UiDump.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/WindowRenderer.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "engine/time/FramePacing.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "main/AutomationInput.h"
#include "main/IdleWait.h"
#include "platform/device/LaunchIntent.h"
#include "sdk/base/ConfigFile.h"

namespace korvel {

namespace {

// Seconds per step of the first frame and of every frame in a fixed-step run.
constexpr float kFixedStep = 1.0f / 60.0f;
// Upper bound in seconds on a measured step: after a stall of 3 s the game advances by 0.25 s
// instead of leaping over the whole gap.
constexpr float kLongestFrame = 0.25f;

void Fail(const std::string& message) {
    std::cerr << "korvel: " << message << "\n";
}

// Set while the window's loop sleeps between frames; a post to the main thread then wakes it with an SDL event.
std::atomic<bool> sleeping{false};

// The exchange lets one caller per sleep push an event, so a burst of posts does not fill SDL's
// queue. The event carries nothing: PumpEvents drops it, and its arrival alone ends the wait.
void WakeLoop() {
    if (!sleeping.exchange(false)) return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

// Reads the whole file unchanged. On failure `out` keeps its old value; an empty file succeeds
// with an empty string.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Window, mouse, touch and keyboard events of SDL become injected input and app events.
bool PumpEvents(engine::render::WindowRenderer& window, engine::Engine& engine) {
    SDL_Event e;
    bool open = true;
    // The queue is drained even after a quit event; the result only tells the caller to leave its
    // loop.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        engine::Screen::SetSize(e.window.data1, e.window.data2);
                        window.Invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                        window.Invalidate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        engine.SendApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        engine.SendApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        engine.SendApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        engine.SendApplicationPause(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also reports touches as mouse events; these are skipped here and in the
                // motion case, since the finger events below already inject them and a tap would
                // count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                engine::Input::InjectPointer(
                    e.type == SDL_MOUSEBUTTONDOWN ? engine::PointerAction::Down : engine::PointerAction::Up,
                    {float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                engine::Input::InjectPointer(engine::PointerAction::Move, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const engine::PointerAction action = e.type == SDL_FINGERDOWN ? engine::PointerAction::Down
                                                     : e.type == SDL_FINGERUP ? engine::PointerAction::Up
                                                                              : engine::PointerAction::Move;
                // Finger positions run from 0 to 1 across the window, unlike the mouse's, so they
                // are scaled: 0.5 in a window 540 wide gives 270. The mask cuts SDL's 64-bit
                // finger id to a non-negative int.
                const auto& v = window.viewport();
                engine::Input::InjectPointer(action,
                                             {e.tfinger.x * float(v.windowWidth), e.tfinger.y * float(v.windowHeight)},
                                             int(e.tfinger.fingerId & 0x7fffffff));
                break;
            }
            case SDL_KEYDOWN:
                // A key held down is injected once, at the first press.
                if (e.key.repeat) break;
                // The platform's back key acts as Escape.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    engine::Input::InjectKey(engine::KeyCode::Escape);
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    engine::Input::InjectKey(engine::KeyCode::Return);
                if (e.key.keysym.sym == SDLK_BACKSPACE) engine::Input::InjectKey(engine::KeyCode::Backspace);
                break;
            // Typed characters come only from here, once Start has switched text input on; the key
            // case above handles just the control keys.
            case SDL_TEXTINPUT:
                engine::Input::InjectText(e.text.text);
                break;
            default:
                break;
        }
    }
    return open;
}

// A window run's pictures are the window's own pixels; `offscreenCopy` also writes the offscreen picture of the
// same frame beside them (FILE.offscreen.png), which the window is compared with.
bool Screenshot(engine::UISystem& ui, engine::render::WindowRenderer* window, bool offscreenCopy,
                const std::string& path, std::string& error) {
    if (!ui.drawListEachFrame()) ui.BuildDrawList();  // a headless run builds it only here
    engine::render::OffscreenRenderer shot(engine::Screen::width(), engine::Screen::height());
    if (window) {
        // Draws the current list again so that the pixels read back belong to it, even if the last
        // frame was not rendered.
        window->Draw(ui.drawList());
        engine::render::Image pixels;
        if (!window->ReadFrame(pixels) || !engine::render::WritePng(path, pixels, &error)) {
            error = "cannot write " + path + (error.empty() ? "" : ": " + error);
            return false;
        }
        if (!offscreenCopy) return true;
        // The copy takes the window's size, so that the two pictures can be compared pixel by
        // pixel.
        shot.Resize(window->viewport().windowWidth, window->viewport().windowHeight);
    }
    const std::string target = window ? path + ".offscreen.png" : path;
    shot.Draw(ui.drawList());
    if (shot.SavePng(target)) return true;
    error = "cannot write " + target;
    return false;
}

// One answer for the driver. Command and line appear only when the result belongs to a command,
// the error only on failure, and data only when there is some.
nlohmann::json Answer(const engine::ScriptResult& r) {
    nlohmann::json j;
    if (r.command) {
        j["command"] = engine::InputScript::Name(r.command->kind);
        j["line"] = r.command->line;
    }
    j["ok"] = r.ok;
    j["frame"] = engine::Time::frameCount();
    if (!r.ok) j["error"] = r.message;
    if (!r.data.is_null()) j["data"] = r.data;
    return j;
}

}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() = default;

// Returns the process's exit status. ApplyOptions and Start give a status only when the run must
// end before its first frame, and then Finish is not called.
int App::Run() {
    if (auto status = ApplyOptions()) return *status;
    if (auto status = Start()) return *status;
    const Options& o = options_;
    if (!script_.empty() || o.automation) MakeRunner();
    // The script file is queued before automation starts, so its commands run ahead of the
    // driver's.
    if (!script_.empty()) runner_->Append(std::move(script_));
    if (o.automation) {
        automation_ = std::make_unique<AutomationInput>();
        automation_->Start();
    }
    int status = 0;
    // Frame checks the limits only after a step, so a limit of zero has to be caught here; Finish
    // still runs and can take a screenshot of the unstepped game.
    while (!(o.frames && *o.frames == 0) && !(o.seconds && *o.seconds <= 0)) {
        const auto frameStart = Clock::now();
        if (window_ && !PumpEvents(*window_, *engine_)) break;
        TakeAutomationCommands();
        if (runner_) {
            const Command next = RunCommands(status);
            if (next == Command::Stop) break;
            // Holding skips Frame, so neither the frame count nor the game time moves.
            if (next == Command::Hold) continue;
        }
        if (!Frame(frameStart)) break;
    }
    return Finish(status);
}

// Gives no value when the run may go on, else the exit status. The data folder is set first
// because the check below it tests that folder.
std::optional<int> App::ApplyOptions() {
    const Options& o = options_;
    if (!o.dataDir.empty()) engine::Storage::Configure(o.dataDir, "");
    QZ::ConfigFile::SetOverrideFile(o.configFile);
    // A game that cannot read its resources or keep its files stops here, before anything warns about either.
    if (std::string error; !engine::Resources::Check(error) || !engine::Storage::CheckDataFolder(error)) {
        Fail(error);
        return 1;
    }
    auto& intent = platform::LaunchIntent::Current();
    if (!o.deepLink.empty()) intent.SetData(o.deepLink);
    for (const auto& [key, value] : o.intentExtras) intent.PutExtra(key, value);
    if (o.seed) Korvel::GameRandom::Seed(*o.seed);

    if (!o.inputScript.empty()) {
        std::string text;
        if (!ReadFile(o.inputScript, text)) {
            Fail("cannot read the input script " + o.inputScript);
            return 2;
        }
        auto parsed = engine::InputScript::Parse(text);
        if (!parsed.Ok()) {
            Fail(o.inputScript + ": " + parsed.Message());
            return 1;
        }
        script_ = std::move(parsed).Value();
    }
    return std::nullopt;
}

// Gives no value when the game is ready for its first frame, else the exit status: 2 for a scene
// name that is not registered, 1 for a window or scene that cannot be opened.
std::optional<int> App::Start() {
    const Options& o = options_;
    // Clips are made when first played; with a sound device a worker makes the rest once the first frame shows.
    if (!o.headless) {
        // Without a mixer makeClips_ stays unset, and no worker is started.
        if (auto mixer = engine::Audio::CreateMixer()) {
            engine::Audio::SetBackend(std::move(mixer));
            makeClips_ = true;
        }
    }
    engine_ = std::make_unique<engine::Engine>();
    engine::UISystem& ui = engine_->Service<engine::UISystem>();
    engine::Screen::SetSize(540, 960);
    if (o.headless) {
        renderer_ = std::make_unique<engine::render::HeadlessRenderer>();
        ui.SetDrawListEachFrame(false);  // nothing is drawn but screenshots
    } else {
        auto w = std::make_unique<engine::render::WindowRenderer>();
        if (!w->ok()) {
            Fail("cannot open a window (run with --headless to play without one)");
            return 1;
        }
        // A borrowed pointer into renderer_, which owns the window. It stays null in a headless
        // run, and the rest of the class tells the two kinds of run apart by it.
        window_ = w.get();
        renderer_ = std::move(w);
        // Pictures come and go in the window: their blocks are mapped and unmapped rather than left in the heap
        // (the threshold would otherwise grow past them), and a scene's free heap pages go back once it shows.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        heapTrim_ = engine::SceneManager::sceneLoaded().Add([this](engine::Scene&) { trimHeap_ = true; });
        SDL_StartTextInput();
        // Set only for a window, since only its loop sleeps in SDL and needs an event to wake.
        engine::MainThreadQueue::Main().SetWake(WakeLoop);
    }

    // Scenes must be registered before the name from the options can be checked and before any is
    // loaded.
    RegisterScenes();
    if (!o.scene.empty() && !engine::SceneManager::IsRegistered(o.scene)) {
        Fail("unknown scene " + o.scene);
        return 2;
    }
    if (!engine::SceneManager::LoadScene(BootSceneName())) {
        Fail(std::string("cannot load the boot scene ") + BootSceneName());
        return 1;
    }
    // The named scene is loaded before the first frame, whose start-up check then finds it and opens no lobby.
    if (!o.scene.empty() && !engine::SceneManager::LoadScene(o.scene, engine::LoadMode::Additive)) {
        Fail("cannot load the scene " + o.scene);
        return 1;
    }
    return std::nullopt;
}

void App::StartClipMaker() {
    // Cleared first, so that Frame starts the worker once.
    makeClips_ = false;
    clipMaker_ = std::jthread([](std::stop_token stop) {
        // On Linux the priority belongs to the thread, so passing the thread's own id lowers this
        // worker alone and leaves the main thread as it was.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);  // never before a frame
        engine::ClipBook::Prepare(stop);
    });
}

engine::UISystem& App::Ui() const {
    return engine_->Service<engine::UISystem>();
}

// Builds a fresh runner with an empty queue. Its hooks hold `this` and reach the engine through
// it, so the runner must go before the engine does. Results are printed only under automation, one
// JSON object per line and flushed, so a driver reading a pipe gets each at once.
void App::MakeRunner() {
    runner_ = std::make_unique<engine::InputScriptRunner>();
    runner_->screenshot = [this](const std::string& path, std::string& error) {
        return Screenshot(Ui(), window_, options_.offscreenCopies, path, error);
    };
    runner_->appPause = [this](bool paused) { engine_->SendApplicationPause(paused); };
    if (options_.automation)
        runner_->onResult = [](const engine::ScriptResult& r) { std::cout << Answer(r).dump() << "\n" << std::flush; };
}

void App::TakeAutomationCommands() {
    // Commands are taken one at a time, so that answers come in the order of the commands.
    while (automation_ && runner_->idle()) {
        // In lockstep a headless run sleeps until the next command; a window still answers its events.
        const auto limit =
            Lockstep() ? std::chrono::milliseconds(window_ ? 20 : 3600000) : std::chrono::milliseconds(0);
        // The lockstep wait of 3600000 ms is an hour; when it passes without a line the main loop
        // simply comes round and waits again. With a window it is 20 ms, so events are handled
        // about 50 times a second. Outside lockstep it does not wait at all.
        auto line = automation_->Wait(limit);
        if (!line) break;
        // Every line taken is counted, including empty and rejected ones, so the numbers in the
        // answers match the driver's input.
        auto command = engine::InputScript::ParseLine(*line, ++automationLine_);
        if (!command.Ok()) {
            // A line that cannot be parsed never reaches the runner, so its answer is written
            // here.
            std::cout << nlohmann::json{{"ok", false}, {"error", command.Message()}}.dump() << "\n" << std::flush;
        } else if (command.Value()) {
            runner_->Append(std::move(*command.Value()));
        }
    }
}

// Decides what the loop does next: Stop ends it, Hold goes round without a step, Go runs a frame.
// `status` changes only when a script fails without automation.
App::Command App::RunCommands(int& status) {
    const Options& o = options_;
    const auto state = runner_->Update();
    if (state == engine::InputScriptRunner::State::Quit) return Command::Stop;
    if (state == engine::InputScriptRunner::State::Failed) {
        if (!o.automation) {
            Fail(runner_->error());
            status = 1;
            return Command::Stop;
        }
        // What was still queued in the failed runner is dropped with it.
        MakeRunner();  // the driver got its answer; later commands start afresh
    }
    // A finished script ends the run only when headless and without limits; a window stays open
    // for the player, and a frame or time limit is run to its end.
    if (state == engine::InputScriptRunner::State::Finished && !o.automation && o.headless && !o.frames && !o.seconds)
        return Command::Stop;
    // The end of the driver's input stops the run only after the commands already taken are done.
    if (automation_ && automation_->ended() && runner_->idle()) return Command::Stop;
    // Lockstep: the game advances only while a command is in progress, so the same commands give the same run.
    if (Lockstep() && runner_->idle()) {
        // Draws the unchanged list, so the window can be repainted while the game stands still.
        if (window_) renderer_->Draw(Ui().drawList());
        return Command::Hold;
    }
    return Command::Go;
}

// Returns false when the run should end. `frameStart` is taken before events and commands, so
// their time counts towards the step and the frame's budget.
bool App::Frame(Clock::time_point frameStart) {
    const Options& o = options_;
    engine::UISystem& ui = Ui();
    float dt = kFixedStep;
    // The first frame has no earlier one to measure from and takes the fixed step.
    if (!o.fixedStep && frames_ > 0) {
        dt = std::chrono::duration<float>(frameStart - lastFrame_).count();
        dt = std::clamp(dt, 0.0f, kLongestFrame);
    }
    lastFrame_ = frameStart;
    engine_->Step(dt);
    ++frames_;
    gameSeconds_ += dt;
    if (engine::FramePacing::ShouldRender(engine_->frame())) renderer_->Draw(ui.drawList());
    if (makeClips_ && window_ && window_->framesDrawn() > 0) StartClipMaker();
    // Set by the scene-loaded handler and acted on here, after the draw, once for however many
    // scenes loaded in the step.
    if (trimHeap_) {
        trimHeap_ = false;
        malloc_trim(0);
    }
    if (engine_->quitRequested()) return false;
    if (o.frames && frames_ >= *o.frames) return false;
    // The small margin lets a sum of steps that rounding left just short of the limit count as
    // reached, which saves an extra frame.
    if (o.seconds && gameSeconds_ + 1e-9 >= *o.seconds) return false;
    // A window with nothing to show sleeps until the next due event, unless a command is under way.
    if (const double idle = window_ && !o.fixedStep && (!runner_ || runner_->idle()) ? IdleWait(*engine_, ui) : 0;
        idle > 0) {
        // Raised before the queue is checked: a post that arrives earlier is seen as pending, and
        // one that arrives later finds the flag and pushes an event. In the other order a post in
        // between would wait out the whole sleep.
        sleeping = true;
        // The wait is rounded up: 0.4 ms would otherwise become 0 and the loop would spin until
        // the event is due. The null pointer leaves the event that ended the wait in the queue for
        // PumpEvents.
        if (engine::MainThreadQueue::Main().Pending() == 0) SDL_WaitEventTimeout(nullptr, int(std::ceil(idle * 1000)));
        sleeping = false;
    } else if (!o.fixedStep) {
        // The deadline counts from the frame's start: with a budget of 16 ms and 5 ms of work, it
        // sleeps the other 11. Fixed-step runs skip this and go as fast as they can.
        const double budget = engine::FramePacing::FrameBudget();
        const auto due =
            frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
        if (budget > 0 && Clock::now() < due) std::this_thread::sleep_until(due);
    }
    return true;
}

// Writes the requested files while engine and renderer still exist, then takes them down.
int App::Finish(int status) {
    const Options& o = options_;
    if (!o.screenshot.empty()) {
        std::string error;
        if (!Screenshot(Ui(), window_, o.offscreenCopies, o.screenshot, error)) {
            Fail(error);
            // An earlier failure keeps its status; a failed write only turns success into 1.
            status = status ? status : 1;
        }
    }
    if (!o.dumpUi.empty()) {
        std::string error;
        if (!engine::UiDump::WriteFile(o.dumpUi, error)) {
            Fail(error);
            status = status ? status : 1;
        }
    }
    engine::MainThreadQueue::Main().SetWake(nullptr);
    engine::SceneManager::sceneLoaded().Remove(heapTrim_);
    // The engine quits before the preferences are saved, so values set while it quits are written
    // too.
    engine_->Quit();
    engine::PlayerPrefs::Save();
    // The runner goes first, as its hooks use the engine. The window pointer is cleared before the
    // renderer that owns the window is destroyed.
    runner_.reset();
    engine_.reset();
    window_ = nullptr;
    renderer_.reset();
    engine::Audio::UseSilent();
    automation_.reset();
    // Assigning an empty thread asks the worker to stop and waits for it, so this can last until
    // Prepare heeds the stop token.
    clipMaker_ = std::jthread();  // stops and joins the clip maker
    return status;
}

}  // namespace korvel
