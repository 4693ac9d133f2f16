#pragma once
// A component with an enabled flag, lifecycle hooks, routines and delayed calls.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    /// Starts a routine now: it runs to its first wait, then once a frame. It stops when this
    /// behaviour's object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    /// Calls the method registered under `name` after `delay` seconds of scaled time.
    void Invoke(const std::string& name, float delay);
    /// Calls `action` after `delay` seconds; `name` identifies it for CancelInvoke.
    void Invoke(const std::string& name, float delay, std::function<void()> action);
    /// First call after `delay`, then every `period` seconds until cancelled.
    void InvokeRepeating(const std::string& name, float delay, float period);
    void InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> action);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

    // Lifecycle hooks. Awake runs once when the object first becomes active; Start once before the first
    // Update, after every Awake of a newly loaded scene.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    void EngineAwake() override;
    void EngineActivate() override;
    void EngineDeactivate() override;
    void EngineDestroy() override;
    void GoLive();
    void GoDead();

    bool enabled_ = true;
    bool live_ = false;
    bool started_ = false;
    int updateSlot_ = -1;
};

}  // namespace engine
