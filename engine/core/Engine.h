#pragma once
// The engine: owns the scenes and steps one frame at a time.
//
// One frame: main-thread queue, early services (input), scene operations, Start of new behaviours, Update,
// routines, delayed calls, late services (tweens), LateUpdate, end-of-frame routines, destroys, render services.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {

class Behaviour;
class Clock;
class GameObject;
class Object;

enum class FrameStage { Input, AfterUpdate, Render };

/// A per-engine subsystem stepped at its stage every frame (input, tweens, rendering, audio).
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual FrameStage stage() const = 0;
    virtual void Tick() = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine; valid between construction and destruction.
    static Engine& Current();
    static bool Exists();

    /// Advances one frame that lasted `unscaledDt` seconds.
    void Step(float unscaledDt);
    std::int64_t frame() const;

    /// The service of this type, made on first use.
    template <class S>
    S& Service() {
        auto it = services_.find(typeid(S));
        if (it == services_.end()) {
            auto service = std::make_unique<S>();
            S* raw = service.get();
            order_.push_back(raw);
            services_.emplace(typeid(S), std::move(service));
            return *raw;
        }
        return static_cast<S&>(*it->second);
    }
    template <class S>
    S* FindService() {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // Application events, sent to every active behaviour.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    /// OnApplicationQuit to every behaviour, preferences written, then the quit flag.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    /// Raised after the frame's updates, before rendering.
    Event<> frameEnded;

    // Bookkeeping used by objects and behaviours.
    void ScheduleStart(Behaviour* b);
    void AddUpdatable(Behaviour* b);
    void RemoveUpdatable(Behaviour* b);
    void ScheduleDestroy(Object* o, float delay);
    void AddInvoke(Behaviour* owner, std::string name, double delay, double period, std::function<void()> action);
    void CancelInvokes(const Behaviour* owner, const std::string* name);
    bool HasInvoke(const Behaviour* owner, const std::string* name) const;
    /// Seconds until the next delayed call or delayed destroy is due (infinity when none is waiting).
    double SecondsToNextInvoke() const;
    /// Calls `fn` for every behaviour of every loaded scene (active ones only unless asked).
    void ForEachBehaviour(const std::function<void(Behaviour&)>& fn, bool includeInactive = false);

    /// While positive, new objects do not wake (a tree under construction).
    int deferActivation = 0;

private:
    void RunStarts();
    void RunUpdates(bool late);
    void RunInvokes();
    void RunDestroys();
    void RunServices(FrameStage stage);

    struct Invocation {
        Behaviour* owner;
        std::string name;
        double due;
        double period;
        std::function<void()> action;
        bool cancelled = false;
    };
    struct PendingDestroy {
        Object* object;
        std::shared_ptr<struct ObjectLife> life;
        double due;
    };

    std::vector<Handle<Behaviour>> pendingStarts_;  // handles: a behaviour may die before its start
    std::vector<Behaviour*> updatables_;
    std::vector<Invocation> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<EngineService*> order_;
    bool quitRequested_ = false;
    bool compactUpdatables_ = false;
};

}  // namespace engine
