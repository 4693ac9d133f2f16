#pragma once
// A state machine of clips on a scene object. States are named and built in code; transitions fire on triggers,
// bool, int and float conditions, or at the end of a clip. A clip's end event is sent as a message to this object,
// so a component there that registered that method name (Component::RegisterMethod) is called back.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;  // a trigger or bool for If/IfNot; a number otherwise
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    /// Waits until the clip of `from` has played this far (normalized; 1 = its end).
    bool hasExitTime = false;
    float exitTime = 1;
};

class Animator : public Behaviour {
public:
    Animator() = default;
    Animator(const Animator& other);

    // Building.
    /// Adds (or replaces) a state. `speedParameter` names a float parameter that scales its speed
    /// (for example "SpeedMultiplier"); it reads 1 until set.
    void AddState(const std::string& name, AnimationClip clip, const std::string& speedParameter = {});
    void AddTransition(AnimatorTransition transition);
    /// SetTrigger(trigger) while in `from` (empty: any state) moves to `to`.
    void AddTriggerTransition(const std::string& from, const std::string& trigger, const std::string& to);
    /// At the end of the clip of `from`, moves to `to`.
    void AddExitTransition(const std::string& from, const std::string& to);
    /// The state entered when the animator is enabled with no state (the first state added unless set).
    void SetDefaultState(const std::string& name);
    bool HasState(const std::string& name) const;
    /// Drops every state and transition (parameters stay), to build another set (a swapped character).
    void ClearStates();

    // Parameters. Names are hashed with StringToHash; both forms are accepted.
    static int StringToHash(const std::string& name);
    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int id);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    void SetFloat(int id, float value);
    float GetFloat(const std::string& name) const;
    float GetFloat(int id) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;

    // Playback.
    /// Enters the state now at `normalizedTime` (0..1) and applies its first frame.
    void Play(const std::string& state, float normalizedTime = 0);
    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    /// Time in the current clip divided by its length (grows past 1 on loops).
    float normalizedTime() const;
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    bool paused() const { return paused_; }
    /// Advances by `seconds` of animation time (Update calls it with the frame's delta).
    void Advance(float seconds);

    /// Multiplies every state's speed.
    float speed = 1;
    /// True: runs on unscaled time (goes on while the time scale is 0).
    bool updateUnscaled = false;
    /// Raised after a clip's end event is sent, with the state name.
    Event<const std::string&> clipEnded;

private:
    struct State {
        AnimationClip clip;
        int speedParameter = 0;  // hash; 0 = none
    };
    struct Parameter {
        enum class Kind { Float, Int, Bool, Trigger } kind = Kind::Float;
        float value = 0;
    };

    void OnEnable() override;
    void Update() override;
    void Enter(const std::string& name, float normalizedTime);
    void Apply();
    bool TryTransitions(bool atEnd);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void SendEnd();
    float ParameterValue(int id, float fallback) const;

    std::map<std::string, State> states_;
    std::vector<AnimatorTransition> transitions_;
    std::map<int, Parameter> parameters_;
    std::string defaultState_;
    std::string state_;
    float time_ = 0;
    bool ended_ = false;
    bool paused_ = false;
};

}  // namespace engine
