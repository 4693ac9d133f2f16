/*
 * Turns object activation and the enabled flag into one live state that decides whether a
 * component receives updates. Activation and SetEnabled both lead to GoLive or GoDead, which
 * ignore repeated calls, so OnEnable and OnDisable alternate. Routines and delayed calls are
 * registered with the scheduler and the engine under this object's pointer, so they must be
 * cancelled before it dies.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"

namespace engine {

Behaviour::~Behaviour() {
    RoutineScheduler::Main().StopOwner(this);
    if (Engine::Exists()) {
        Engine::Current().CancelInvokes(this, nullptr);
        Engine::Current().RemoveUpdatable(this);
    }
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    // Before Awake or on an inactive object only the flag changes; EngineActivate reads it later.
    if (!go || !go->activeInHierarchy() || !awoken_) return;
    if (value) {
        GoLive();
    } else {
        // This ends updates but, unlike EngineDeactivate, leaves routines and delayed calls alone.
        GoDead();
    }
}

void Behaviour::EngineAwake() {
    Awake();
}

void Behaviour::EngineActivate() {
    if (enabled_) GoLive();
}

void Behaviour::EngineDeactivate() {
    if (live_) GoDead();
    // Routines and delayed calls belong to an active object.
    RoutineScheduler::Main().StopOwner(this);
    if (Engine::Exists()) Engine::Current().CancelInvokes(this, nullptr);
}

void Behaviour::EngineDestroy() {
    // The hook goes first so that delayed calls it schedules are cancelled too.
    OnDestroy();
    RoutineScheduler::Main().StopOwner(this);
    if (Engine::Exists()) Engine::Current().CancelInvokes(this, nullptr);
}

void Behaviour::GoLive() {
    if (live_) return;
    live_ = true;
    OnEnable();
    // OnEnable may have disabled this behaviour again; scheduling it then would update a dead one.
    if (!live_ || !Engine::Exists()) return;
    if (started_) {
        Engine::Current().AddUpdatable(this);
    } else {
        Engine::Current().ScheduleStart(this);
    }
}

void Behaviour::GoDead() {
    if (!live_) return;
    // Cleared before OnDisable, so StartRoutine refuses new routines from that hook.
    live_ = false;
    if (Engine::Exists()) Engine::Current().RemoveUpdatable(this);
    OnDisable();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!live_) {
        Debug::LogWarning("StartRoutine on an inactive behaviour of " + (gameObject() ? gameObject()->name() : name()));
        return {};
    }
    return RoutineScheduler::Main().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineId id) {
    RoutineScheduler::Main().Stop(id);
}
void Behaviour::StopAllRoutines() {
    RoutineScheduler::Main().StopOwner(this);
}
bool Behaviour::IsRoutineRunning(RoutineId id) const {
    return RoutineScheduler::Main().IsRunning(id);
}

void Behaviour::Invoke(const std::string& name, float delay) {
    // The method is looked up when the delay ends, and an unregistered name does nothing.
    Invoke(name, delay, [this, name] { CallMethod(name, {}); });
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> action) {
    if (!Engine::Exists()) return;
    Engine::Current().AddInvoke(this, name, delay, -1, std::move(action));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float period) {
    InvokeRepeating(name, delay, period, [this, name] { CallMethod(name, {}); });
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> action) {
    if (!Engine::Exists()) return;
    // A zero or negative period becomes 0.0001 s, which stays distinct from the -1 passed for a
    // single call.
    Engine::Current().AddInvoke(this, name, delay, period > 0 ? period : 0.0001, std::move(action));
}

void Behaviour::CancelInvoke() {
    if (Engine::Exists()) Engine::Current().CancelInvokes(this, nullptr);
}

void Behaviour::CancelInvoke(const std::string& name) {
    if (Engine::Exists()) Engine::Current().CancelInvokes(this, &name);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return Engine::Exists() && Engine::Current().HasInvoke(this, &name);
}

bool Behaviour::IsInvoking() const {
    return Engine::Exists() && Engine::Current().HasInvoke(this, nullptr);
}

}  // namespace engine
