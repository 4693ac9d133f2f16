#include "main/App.h"

#include <SDL2/SDL.h>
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

#include "engine/anim/PostEffect.h"
#include "engine/audio/Audio.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/UiDump.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/WindowRenderer.h"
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
#include "sdk/base/ConfigFile.h"

#ifdef KORVEL_HAVE_PLATFORM_DEVICE
#include "platform/device/LaunchIntent.h"
#endif
#ifdef KORVEL_HAVE_APP_UTIL
#include "app/util/GameRandom.h"
#endif

namespace korvel {

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;

void Fail(const std::string& message) { std::cerr << "korvel: " << message << "\n"; }

// Set while the window's loop sleeps between frames; a post to the main thread then wakes it with an SDL event.
std::atomic<bool> sleeping{false};

void WakeLoop() {
    if (!sleeping.exchange(false)) return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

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
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        engine::Screen::SetSize(e.window.data1, e.window.data2);
                        window.Invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN: window.Invalidate(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SendApplicationFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: engine.SendApplicationFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: engine.SendApplicationPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: engine.SendApplicationPause(false); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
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
                const auto& v = window.viewport();
                engine::Input::InjectPointer(action, {e.tfinger.x * float(v.windowWidth), e.tfinger.y * float(v.windowHeight)},
                                             int(e.tfinger.fingerId & 0x7fffffff));
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    engine::Input::InjectKey(engine::KeyCode::Escape);
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    engine::Input::InjectKey(engine::KeyCode::Return);
                if (e.key.keysym.sym == SDLK_BACKSPACE) engine::Input::InjectKey(engine::KeyCode::Backspace);
                break;
            case SDL_TEXTINPUT: engine::Input::InjectText(e.text.text); break;
            default: break;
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
        window->Draw(ui.drawList());
        engine::render::Image pixels;
        if (!window->ReadFrame(pixels) || !engine::render::WritePng(path, pixels, &error)) {
            error = "cannot write " + path + (error.empty() ? "" : ": " + error);
            return false;
        }
        if (!offscreenCopy) return true;
        shot.Resize(window->viewport().windowWidth, window->viewport().windowHeight);
    }
    const std::string target = window ? path + ".offscreen.png" : path;
    shot.Draw(ui.drawList());
    if (shot.SavePng(target)) return true;
    error = "cannot write " + target;
    return false;
}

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

int App::Run() {
    const Options& o = options_;
    if (!o.dataDir.empty()) engine::Storage::Configure(o.dataDir, "");
    QZ::ConfigFile::SetOverrideFile(o.configFile);
    // A game that cannot read its resources or keep its files stops here, before anything warns about either.
    if (std::string error; !engine::Resources::Check(error) || !engine::Storage::CheckDataFolder(error)) {
        Fail(error);
        return 1;
    }
#ifdef KORVEL_HAVE_PLATFORM_DEVICE
    auto& intent = platform::LaunchIntent::Current();
    if (!o.deepLink.empty()) intent.SetData(o.deepLink);
    for (const auto& [key, value] : o.intentExtras) intent.PutExtra(key, value);
#endif
#ifdef KORVEL_HAVE_APP_UTIL
    if (o.seed) Korvel::GameRandom::Seed(*o.seed);
#endif

    std::vector<engine::ScriptCommand> script;
    if (!o.inputScript.empty()) {
        std::string text;
        if (!ReadFile(o.inputScript, text)) {
            Fail("cannot read the input script " + o.inputScript);
            return 2;
        }
        auto parsed = engine::InputScript::Parse(text);
        if (!parsed.ok()) {
            Fail(o.inputScript + ": " + parsed.error);
            return 1;
        }
        script = std::move(parsed.commands);
    }

    // Clips are made when first played; with a sound device a worker makes the rest meanwhile.
    std::jthread clipMaker;
    if (!o.headless) {
        if (auto mixer = engine::Audio::CreateMixer()) {
            engine::Audio::SetBackend(std::move(mixer));
            clipMaker = std::jthread([](std::stop_token stop) {
                setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);  // never before a frame
                engine::ClipBook::Prepare(stop);
            });
        }
    }
    auto engine = std::make_unique<engine::Engine>();
    auto& ui = engine->Service<engine::UISystem>();
    engine::Screen::SetSize(540, 960);
    std::unique_ptr<engine::render::Renderer> renderer;
    engine::render::WindowRenderer* window = nullptr;
    if (o.headless) {
        renderer = std::make_unique<engine::render::HeadlessRenderer>();
        ui.SetDrawListEachFrame(false);  // nothing is drawn but screenshots
    } else {
        auto w = std::make_unique<engine::render::WindowRenderer>();
        if (!w->ok()) {
            Fail("cannot open a window (run with --headless to play without one)");
            return 1;
        }
        window = w.get();
        renderer = std::move(w);
        SDL_StartTextInput();
        engine::MainThreadQueue::Main().SetWake(WakeLoop);
    }

    RegisterScenes();
    if (!o.scene.empty() && !engine::SceneManager::IsRegistered(o.scene)) {
        Fail("unknown scene " + o.scene);
        return 2;
    }
    if (!engine::SceneManager::LoadScene(BootSceneName())) {
        Fail(std::string("cannot load the boot scene ") + BootSceneName());
        return 1;
    }

    std::optional<engine::InputScriptRunner> runner;
    auto makeRunner = [&] {
        runner.emplace();
        runner->screenshot = [&](const std::string& path, std::string& error) {
            return Screenshot(ui, window, o.offscreenCopies, path, error);
        };
        if (o.automation)
            runner->onResult = [](const engine::ScriptResult& r) { std::cout << Answer(r).dump() << "\n" << std::flush; };
    };
    if (!script.empty() || o.automation) makeRunner();
    if (!script.empty()) runner->Append(std::move(script));
    AutomationInput automation;
    if (o.automation) automation.Start();

    // Lockstep: the game advances only while a command is in progress, so the same commands give the same run.
    const bool lockstep = o.automation && o.fixedStep;
    int status = 0;
    int automationLine = 0;
    long long frames = 0;
    double gameSeconds = 0;
    auto last = Clock::now();
    while (!(o.frames && *o.frames == 0) && !(o.seconds && *o.seconds <= 0)) {
        const auto frameStart = Clock::now();
        if (window && !PumpEvents(*window, *engine)) break;
        // Commands are taken one at a time, so that answers come in the order of the commands.
        while (o.automation && runner->idle()) {
            // In lockstep a headless run sleeps until the next command; a window still answers its events.
            const auto limit = lockstep ? std::chrono::milliseconds(window ? 20 : 3600000) : std::chrono::milliseconds(0);
            auto line = automation.Wait(limit);
            if (!line) break;
            std::string error;
            if (auto command = engine::InputScript::ParseLine(*line, ++automationLine, error)) {
                runner->Append(std::move(*command));
            } else if (!error.empty()) {
                std::cout << nlohmann::json{{"ok", false}, {"error", error}}.dump() << "\n" << std::flush;
            }
        }
        if (runner) {
            const auto state = runner->Update();
            if (state == engine::InputScriptRunner::State::Quit) break;
            if (state == engine::InputScriptRunner::State::Failed) {
                if (!o.automation) {
                    Fail(runner->error());
                    status = 1;
                    break;
                }
                makeRunner();  // the driver got its answer; later commands start afresh
            }
            if (state == engine::InputScriptRunner::State::Finished && !o.automation && o.headless && !o.frames &&
                !o.seconds)
                break;
            if (o.automation && automation.ended() && runner->idle()) break;
            if (lockstep && runner->idle()) {
                if (window) renderer->Draw(ui.drawList());
                continue;
            }
        }
        float dt = kFixedStep;
        if (!o.fixedStep && frames > 0) {
            dt = std::chrono::duration<float>(frameStart - last).count();
            dt = std::clamp(dt, 0.0f, kLongestFrame);
        }
        last = frameStart;
        engine->Step(dt);
        ++frames;
        gameSeconds += dt;
        if (frames == 1 && !o.scene.empty()) engine::SceneManager::LoadSceneAsync(o.scene, engine::LoadMode::Additive);
        if (engine::FramePacing::ShouldRender(engine->frame())) renderer->Draw(ui.drawList());
        if (engine->quitRequested()) break;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && gameSeconds + 1e-9 >= *o.seconds) break;
        // A window with nothing to show sleeps until the next due event, unless a command is under way.
        if (const double idle = window && !o.fixedStep && (!runner || runner->idle()) ? IdleWait(*engine, ui) : 0;
            idle > 0) {
            sleeping = true;
            if (engine::MainThreadQueue::Main().Pending() == 0) SDL_WaitEventTimeout(nullptr, int(std::ceil(idle * 1000)));
            sleeping = false;
        } else if (!o.fixedStep) {
            const double budget = engine::FramePacing::FrameBudget();
            const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
            if (budget > 0 && Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }

    if (!o.screenshot.empty()) {
        std::string error;
        if (!Screenshot(ui, window, o.offscreenCopies, o.screenshot, error)) {
            Fail(error);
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
    engine->Quit();
    engine::PlayerPrefs::Save();
    runner.reset();
    engine.reset();
    renderer.reset();
    engine::Audio::UseSilent();
    return status;
}

}  // namespace korvel
