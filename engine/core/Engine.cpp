/*
 * Drives the game loop: one Step call takes input, starts and updates behaviours, runs delayed
 * calls and routines, destroys what is due and then renders. Work asked for during a frame waits
 * in vectors, and the matching Run method handles it at its fixed place in Step. Hooks may call
 * back into the engine, so those loops swap, copy or mark entries instead of erasing them under a
 * running iteration. Exceptions from Start, Update and service ticks are logged and the frame goes
 * on.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/routine/MainThreadQueue.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/FramePacing.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
Engine* current = nullptr;

template <class Fn>
void guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(what) + " failed");
    }
}
}  // namespace

Engine::Engine() {
    if (current) Debug::LogWarning("A second engine replaces the running one");
    current = this;
    Time::Reset();
    FramePacing::Reset();
    MainThreadQueue::Main().Clear();
    RoutineScheduler::Main().Clear();
    SceneManager::Reset();
}

Engine::~Engine() {
    // Scenes go first, while Current(), the services and the lists below still exist for teardown
    // code to use.
    SceneManager::Reset();
    RoutineScheduler::Main().Clear();
    invokes_.clear();
    destroys_.clear();
    pendingStarts_.clear();
    updatables_.clear();
    // Services go in reverse order of creation.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        // The map has no order of its own, so each service is found by pointer and erased singly.
        for (auto s = services_.begin(); s != services_.end(); ++s)
            if (s->second.get() == *it) {
                services_.erase(s);
                break;
            }
    }
    MainThreadQueue::Main().Clear();
    if (current == this) current = nullptr;
}

// Dereferences without a check: where an engine may be absent, test Exists() first, as
// GameObject::RefreshActive does.
Engine& Engine::Current() {
    return *current;
}
bool Engine::Exists() {
    return current != nullptr;
}
std::int64_t Engine::frame() const {
    return Time::frameCount();
}

void Engine::Step(float unscaledDt) {
    Time::BeginFrame(unscaledDt);
    MainThreadQueue::Main().DrainFrame();
    RunServices(FrameStage::Input);
    guarded("scene operation", [] { SceneManager::Update(); });
    RunStarts();
    RunUpdates(false);
    RoutineScheduler::Main().Tick(RoutineStage::Update);
    RunInvokes();
    RunServices(FrameStage::AfterUpdate);
    RunUpdates(true);
    RoutineScheduler::Main().Tick(RoutineStage::EndOfFrame);
    frameEnded.Raise();
    // An object scheduled with delay 0 lives until here, past LateUpdate and the frameEnded
    // handlers.
    RunDestroys();
    // A frame's preference changes are on disk when it ends: a killed app loses at most the frame it died in.
    PlayerPrefs::Save();
    if (FramePacing::ShouldRender(Time::frameCount())) RunServices(FrameStage::Render);
}

void Engine::RunServices(FrameStage stage) {
    // Indexed, with the size reread: a Tick may create a service through Service(), which appends
    // to order_.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        EngineService* s = order_[i];
        if (s->stage() == stage) guarded("engine service", [s] { s->Tick(); });
    }
}

void Engine::ScheduleStart(Behaviour* b) {
    pendingStarts_.push_back(b);
}

void Engine::RunStarts() {
    // Starts may enable more behaviours; those start in the same pass.
    while (!pendingStarts_.empty()) {
        // Swapping empties the queue, so a Start that schedules others cannot invalidate this
        // iteration.
        std::vector<Handle<Behaviour>> batch;
        batch.swap(pendingStarts_);
        for (auto& h : batch) {
            Behaviour* b = h.get();
            // A behaviour that is not live now leaves the queue unstarted and needs another
            // ScheduleStart.
            if (!b || b->started_ || !b->live_) continue;
            b->started_ = true;
            guarded("Start", [b] { b->Start(); });
            // Start may have destroyed or disabled its own behaviour, so both are tested again.
            if (h && b->live_) AddUpdatable(b);
        }
    }
}

void Engine::AddUpdatable(Behaviour* b) {
    if (b->updateSlot_ >= 0) return;
    b->updateSlot_ = static_cast<int>(updatables_.size());
    updatables_.push_back(b);
}

void Engine::RemoveUpdatable(Behaviour* b) {
    if (b->updateSlot_ < 0) return;
    // Nulling keeps the other slots' indices valid and lets a running RunUpdates skip the entry.
    if (b->updateSlot_ < static_cast<int>(updatables_.size()) && updatables_[b->updateSlot_] == b)
        updatables_[b->updateSlot_] = nullptr;
    b->updateSlot_ = -1;
    compactUpdatables_ = true;
}

void Engine::RunUpdates(bool late) {
    // The count is fixed up front: a behaviour added during Update waits for the next pass, which
    // is this frame's LateUpdate.
    const std::size_t count = updatables_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = updatables_[i];
        if (!b) continue;
        if (late) {
            guarded("LateUpdate", [b] { b->LateUpdate(); });
        } else {
            guarded("Update", [b] { b->Update(); });
        }
    }
    if (compactUpdatables_) {
        // Closes the gaps and renumbers: [A, null, C] becomes [A, C], and C's slot goes from 2 to
        // 1.
        std::erase(updatables_, nullptr);
        for (std::size_t i = 0; i < updatables_.size(); ++i) updatables_[i]->updateSlot_ = static_cast<int>(i);
        compactUpdatables_ = false;
    }
}

void Engine::AddInvoke(Behaviour* owner, std::string name, double delay, double period, std::function<void()> action) {
    invokes_.push_back(Invocation{owner, std::move(name), Time::time() + delay, period, std::move(action)});
}

void Engine::CancelInvokes(const Behaviour* owner, const std::string* name) {
    // Only marks, since a delayed call may cancel others while RunInvokes is iterating; the erase
    // comes at its end. A null name matches all of the owner's calls.
    for (auto& inv : invokes_)
        if (inv.owner == owner && (!name || inv.name == *name)) inv.cancelled = true;
}

bool Engine::HasInvoke(const Behaviour* owner, const std::string* name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner == owner && (!name || inv.name == *name);
    });
}

// Converts game time to real seconds: due at 12, time 10 and scale 0.5 give 4. Overdue work gives
// 0, but a stopped clock gives infinity.
double Engine::SecondsToNextInvoke() const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto& inv : invokes_)
        if (!inv.cancelled) due = std::min(due, inv.due);
    for (const auto& d : destroys_) due = std::min(due, d.due);
    if (due == std::numeric_limits<double>::infinity()) return due;
    if (Time::timeScale() <= 0) return std::numeric_limits<double>::infinity();
    return std::max(0.0, (due - Time::time()) / Time::timeScale());
}

void Engine::RunInvokes() {
    const double now = Time::time();
    // Calls added by an action lie beyond this count and wait for the next frame.
    const std::size_t count = invokes_.size();
    for (std::size_t i = 0; i < count && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > now) continue;
        // A copy, because the action may add calls and reallocate the vector that holds the
        // original.
        auto action = invokes_[i].action;
        if (invokes_[i].period > 0) {
            // A repeat runs at most once a frame and drops missed turns: due 1.0 with period 0.5
            // moves to 1.5 at time 1.2, but to 3.5 at time 3.0.
            invokes_[i].due += invokes_[i].period;
            if (invokes_[i].due <= now) invokes_[i].due = now + invokes_[i].period;
        } else {
            invokes_[i].cancelled = true;
        }
        guarded("delayed call", [&] { action(); });
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

void Engine::ScheduleDestroy(Object* o, float delay) {
    destroys_.push_back(PendingDestroy{o, o->life(), Time::time() + delay});
}

void Engine::RunDestroys() {
    if (destroys_.empty()) return;
    const double now = Time::time();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // Split before destroying, so that destroys scheduled by hooks land in the new list and wait
    // for the next frame.
    for (auto& d : destroys_) (d.due <= now ? due : later).push_back(d);
    destroys_ = std::move(later);
    // The shared life flag outlives the object, so one that already died, perhaps with its parent,
    // is skipped without touching its pointer.
    for (auto& d : due)
        if (d.life->alive) Object::DestroyImmediate(d.object);
}

void Engine::ForEachBehaviour(const std::function<void(Behaviour&)>& fn, bool includeInactive) {
    // Handles are gathered before the first call, since `fn` may destroy behaviours or change the
    // tree.
    std::vector<Handle<Behaviour>> all;
    auto collect = [&](Scene* scene) {
        for (GameObject* root : scene->GetRootGameObjects())
            for (Behaviour* b : root->GetComponentsInChildren<Behaviour>(includeInactive)) all.emplace_back(b);
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i) collect(SceneManager::GetSceneAt(i));
    collect(SceneManager::PersistentScene());
    for (auto& h : all)
        if (h) fn(*h);
}

void Engine::SendApplicationPause(bool paused) {
    ForEachBehaviour([paused](Behaviour& b) {
        if (b.isActiveAndEnabled()) guarded("OnApplicationPause", [&] { b.OnApplicationPause(paused); });
    });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachBehaviour([focused](Behaviour& b) {
        if (b.isActiveAndEnabled()) guarded("OnApplicationFocus", [&] { b.OnApplicationFocus(focused); });
    });
}

void Engine::Quit() {
    // There is no isActiveAndEnabled test, unlike pause and focus: a disabled behaviour on an
    // active object is told too.
    ForEachBehaviour([](Behaviour& b) { guarded("OnApplicationQuit", [&] { b.OnApplicationQuit(); }); });
    PlayerPrefs::Flush();
    quitRequested_ = true;
}

}  // namespace engine
