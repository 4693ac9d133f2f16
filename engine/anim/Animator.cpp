/*
 * Runs a graph of clips. Each frame Update hands a time delta to Advance, which takes the
 * transitions that hold, moves the clip time, lets Apply write the tracks to the transforms, and
 * at the end of a clip calls SendEnd. Enter starts every state and sets state_, time_ and ended_
 * together. Parameters share one map of floats keyed by name hash, written by the setters and read
 * by the conditions and the speed scaling. A transition may be added before its target state,
 * since the target is looked up only when it is tried.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

// Copies the graph, the parameters and a trigger still pending, but not the playback position, the
// pause or the clipEnded listeners. With state_ empty, the copy starts in its default state.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      speed(other.speed),
      updateUnscaled(other.updateUnscaled),
      states_(other.states_),
      transitions_(other.transitions_),
      parameters_(other.parameters_),
      defaultState_(other.defaultState_) {}

int Animator::StringToHash(const std::string& name) {
    // FNV-1a, folded to a positive int; 0 stays free to mean "none".
    std::uint32_t h = 2166136261u;
    // Unsigned arithmetic wraps by definition, and unsigned char keeps bytes above 127 from being
    // sign-extended. Two names with the same hash would share one parameter.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    const int id = int(h & 0x7fffffff);
    return id == 0 ? 1 : id;
}

void Animator::AddState(const std::string& name, AnimationClip clip, const std::string& speedParameter) {
    if (clip.name.empty()) clip.name = name;
    states_[name] = State{std::move(clip), speedParameter.empty() ? 0 : StringToHash(speedParameter)};
    if (defaultState_.empty()) defaultState_ = name;
}

void Animator::AddTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
}

void Animator::AddTriggerTransition(const std::string& from, const std::string& trigger, const std::string& to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions.push_back({trigger, AnimatorCondition::Mode::If, 0});
    // Sets only the kind, so a value already stored survives. ConsumeTriggers resets a parameter
    // only if it is marked as a Trigger.
    parameters_[StringToHash(trigger)].kind = Parameter::Kind::Trigger;
    transitions_.push_back(std::move(t));
}

void Animator::AddExitTransition(const std::string& from, const std::string& to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    // exitTime stays 1. A one-shot clip passes in the Advance that ends it; a looping clip passes
    // on the Advance after its time reaches the length.
    t.hasExitTime = true;
    transitions_.push_back(std::move(t));
}

void Animator::SetDefaultState(const std::string& name) {
    defaultState_ = name;
}
bool Animator::HasState(const std::string& name) const {
    return states_.count(name) != 0;
}

// Because parameters stay, a trigger set before the call can still fire in the next set of states.
// The empty state_ makes OnEnable or Advance enter the new default.
void Animator::ClearStates() {
    states_.clear();
    transitions_.clear();
    defaultState_.clear();
    state_.clear();
    time_ = 0;
    ended_ = false;
}

void Animator::SetTrigger(const std::string& name) {
    SetTrigger(StringToHash(name));
}
void Animator::SetTrigger(int id) {
    auto& p = parameters_[id];
    p.kind = Parameter::Kind::Trigger;
    p.value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    ResetTrigger(StringToHash(name));
}
void Animator::ResetTrigger(int id) {
    // An unknown id is left out of the map, unlike in SetTrigger, which creates the parameter.
    if (auto it = parameters_.find(id); it != parameters_.end()) it->second.value = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    parameters_[StringToHash(name)] = {Parameter::Kind::Bool, value ? 1.0f : 0.0f};
}
bool Animator::GetBool(const std::string& name) const {
    return ParameterValue(StringToHash(name), 0) != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    SetFloat(StringToHash(name), value);
}
void Animator::SetFloat(int id, float value) {
    parameters_[id] = {Parameter::Kind::Float, value};
}
float Animator::GetFloat(const std::string& name) const {
    return GetFloat(StringToHash(name));
}
float Animator::GetFloat(int id) const {
    return ParameterValue(id, 0);
}
void Animator::SetInteger(const std::string& name, int value) {
    // Stored as a float, so integers beyond 2^24 may be rounded.
    parameters_[StringToHash(name)] = {Parameter::Kind::Int, float(value)};
}
int Animator::GetInteger(const std::string& name) const {
    return int(ParameterValue(StringToHash(name), 0));
}

float Animator::ParameterValue(int id, float fallback) const {
    auto it = parameters_.find(id);
    return it == parameters_.end() ? fallback : it->second.value;
}

float Animator::normalizedTime() const {
    auto it = states_.find(state_);
    if (it == states_.end()) return 0;
    const float length = it->second.clip.length;
    // A clip without length counts as finished, so a transition with exitTime 1 can leave it at
    // once.
    return length > 0 ? time_ / length : 1;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    if (!HasState(state)) {
        Debug::LogWarning("Animator on " + (gameObject() ? gameObject()->name() : std::string("?")) + ": no state " +
                          state);
        return;
    }
    Enter(state, normalizedTime);
}

void Animator::OnEnable() {
    // An animator enabled again with a state keeps that state and its time instead of starting
    // over.
    if (state_.empty() && !defaultState_.empty() && HasState(defaultState_)) Enter(defaultState_, 0);
}

void Animator::Update() {
    // Transitions wait too, so a trigger set during the pause fires after Resume. Calling Advance
    // directly bypasses the pause.
    if (paused_) return;
    Advance(updateUnscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Callers check HasState first, because states_[name] would insert an empty state for an unknown
// name. Apply runs here so the first frame shows without waiting for the next Advance.
void Animator::Enter(const std::string& name, float normalizedTime) {
    state_ = name;
    const float length = states_[name].clip.length;
    time_ = std::max(0.0f, normalizedTime) * length;
    ended_ = false;
    Apply();
}

void Animator::Advance(float seconds) {
    // Covers states that were added after OnEnable had already run.
    if (state_.empty() && HasState(defaultState_)) Enter(defaultState_, 0);
    // A transition may lead to a state whose transitions hold at once; the guard stops a cycle of them.
    for (int hops = 0; hops < 8 && TryTransitions(false); ++hops) {
    }
    auto it = states_.find(state_);
    if (it == states_.end()) return;
    const State& state = it->second;
    const float rate = speed * (state.speedParameter ? ParameterValue(state.speedParameter, 1) : 1);
    // At zero or negative rate the clip freezes and never plays backwards, though the transitions
    // above have already been tried.
    if (seconds <= 0 || rate <= 0) return;
    const float length = state.clip.length;
    const float before = time_;
    time_ += seconds * rate;
    if (state.clip.loop && length > 0) {
        // time_ is not wrapped, so a long step can cross several ends. With length 2, going from
        // 1.5 to 4.5 gives 2 - 0 = 2 ends, and Apply samples at 0.5.
        const int wraps = int(std::floor(time_ / length)) - int(std::floor(before / length));
        Apply();
        for (int i = 0; i < wraps && state_ == it->first; ++i) SendEnd();
        return;
    }
    if (time_ >= length) {
        time_ = length;
        Apply();
        // Later calls keep applying the last frame, but the end is reported once per Enter.
        if (!ended_) {
            ended_ = true;
            const std::string ending = state_;
            SendEnd();
            // A receiver of the end event may have changed the state; the exit transitions of the
            // finished clip then no longer apply.
            if (state_ == ending) TryTransitions(true);
        }
        return;
    }
    Apply();
}

void Animator::Apply() {
    auto it = states_.find(state_);
    if (it == states_.end() || !gameObject()) return;
    const AnimationClip& clip = it->second.clip;
    const float t = clip.loop && clip.length > 0 ? std::fmod(time_, clip.length) : std::min(time_, clip.length);
    for (const AnimationTrack& track : clip.tracks) {
        Transform* target = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!target) continue;
        const float v = track.Evaluate(t);
        // Scale and position are read again for each track, so ScaleX and ScaleY tracks on one
        // target combine. When two tracks write the same value, the later one wins.
        Vector3 s = target->localScale();
        Vector2 p = target->anchoredPosition();
        switch (track.property) {
            case AnimProperty::AnchoredX:
                target->SetAnchoredPosition({v, p.y});
                break;
            case AnimProperty::AnchoredY:
                target->SetAnchoredPosition({p.x, v});
                break;
            case AnimProperty::ScaleX:
                target->SetLocalScale({v, s.y, s.z});
                break;
            case AnimProperty::ScaleY:
                target->SetLocalScale({s.x, v, s.z});
                break;
            case AnimProperty::Scale:
                target->SetLocalScale({v, v, s.z});
                break;
            case AnimProperty::Rotation:
                target->SetLocalRotation(v);
                break;
            case AnimProperty::Alpha: {
                auto* group = target->gameObject()->GetComponent<CanvasGroup>();
                if (!group) group = target->gameObject()->AddComponent<CanvasGroup>();
                group->SetAlpha(v);
                break;
            }
        }
    }
    // t is already wrapped for loops, so the callback gets a fraction within the clip, while
    // normalizedTime() keeps growing.
    if (clip.onFrame) clip.onFrame(*gameObject(), t, clip.length > 0 ? t / clip.length : 1);
}

// All conditions must hold, and an empty list holds, which lets plain exit transitions through. A
// parameter never set reads 0, so IfNot is true for it.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const float v = ParameterValue(StringToHash(c.parameter), 0);
        bool ok = false;
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                ok = v != 0;
                break;
            case AnimatorCondition::Mode::IfNot:
                ok = v == 0;
                break;
            case AnimatorCondition::Mode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorCondition::Mode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorCondition::Mode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorCondition::Mode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only for the transition being taken, so a trigger stays pending until one uses it. Bools
// and numbers keep their values.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        auto it = parameters_.find(StringToHash(c.parameter));
        if (it != parameters_.end() && it->second.kind == Parameter::Kind::Trigger) it->second.value = 0;
    }
}

bool Animator::TryTransitions(bool atEnd) {
    // Transitions from any state come first, then those of the current state, each in the order added.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : transitions_) {
            if ((pass == 0) != t.from.empty()) continue;
            if (pass == 1 && t.from != state_) continue;
            if (t.hasExitTime && !(atEnd || normalizedTime() >= t.exitTime)) continue;
            // With neither exit time nor conditions a transition would fire on every try, so it is
            // ignored.
            if (!t.hasExitTime && t.conditions.empty()) continue;
            if (pass == 0 && t.to == state_ && !t.hasExitTime && t.conditions.empty()) continue;
            // A missing target leaves the triggers unspent and the search goes on. A conditional
            // transition from any state may target the current state, which restarts it.
            if (!ConditionsHold(t) || !HasState(t.to)) continue;
            ConsumeTriggers(t);
            Enter(t.to, 0);
            return true;
        }
    return false;
}

void Animator::SendEnd() {
    const auto it = states_.find(state_);
    if (it == states_.end()) return;
    // Both strings are copied because the receiver may switch or clear states during the call;
    // clipEnded must still name the clip that ended.
    const std::string state = state_;
    const std::string event = it->second.clip.endEvent;
    if (!event.empty() && gameObject() && !gameObject()->SendMessage(event)) {
        // Shared by all animators, so each event name is warned about once per run.
        static std::set<std::string> warned;
        if (warned.insert(event).second)
            Debug::LogWarning("Animator on " + gameObject()->name() + ": no receiver for " + event);
    }
    clipEnded.Raise(state);
}

}  // namespace engine
