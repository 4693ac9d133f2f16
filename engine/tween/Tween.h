#pragma once
// Tween handles. A `Tween` or `Sequence` is a small value naming a motion kept by the TweenManager;
// copies name the same motion. Every operation on a handle whose motion has ended is a safe no-op
// (queries read false or zero).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/tween/Ease.h"

namespace engine {

class Object;

/// How a looping motion starts its next loop: from the start again, back and forth (each way is one loop),
/// or from where the last loop ended, adding the same change again.
enum class LoopType { Restart, Yoyo, Incremental };

using TweenCallback = std::function<void()>;

namespace detail {

/// Slot and generation of a motion in the manager; generation 0 names nothing.
struct TweenRef {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;
    bool operator==(const TweenRef&) const = default;
};

// Handle operations, implemented by the manager; all are no-ops on a stale reference.
void SetEase(TweenRef r, Ease ease, float overshoot);
void SetEase(TweenRef r, EaseFunction curve);
void SetDelay(TweenRef r, float seconds);
void SetLoops(TweenRef r, int loops, LoopType type);
void SetRelative(TweenRef r, bool relative);
void SetId(TweenRef r, std::string id);
void SetUpdate(TweenRef r, bool unscaled);
void SetAutoKill(TweenRef r, bool autoKill);
void SetTarget(TweenRef r, Object* target);
void SetTakeOver(TweenRef r, bool takeOver);
enum class Hook { Complete, Update, StepComplete, Kill, Rewind };
void SetHook(TweenRef r, Hook hook, TweenCallback callback);
void Kill(TweenRef r, bool complete);
void Complete(TweenRef r);
void Pause(TweenRef r);
void Play(TweenRef r);
void PlayBackwards(TweenRef r);
void Restart(TweenRef r);
void Rewind(TweenRef r);
bool IsActive(TweenRef r);
bool IsPlaying(TweenRef r);
bool IsComplete(TweenRef r);
bool IsBackwards(TweenRef r);
float Elapsed(TweenRef r, bool includeLoops);
float Duration(TweenRef r, bool includeLoops);
int CompletedLoops(TweenRef r);

}  // namespace detail

/// The operations shared by tweens and sequences; setters return the handle for chaining.
template <class Self>
class TweenOps {
public:
    /// A named curve for the motion's timeline (default `kDefaultEase`; sequences default to Linear).
    Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot) {
        detail::SetEase(made(), ease, overshoot);
        return self();
    }
    Self& SetEase(EaseFunction curve) {
        detail::SetEase(made(), std::move(curve));
        return self();
    }
    /// Seconds to wait before the first step; it counts while the motion plays forward from its start.
    Self& SetDelay(float seconds) {
        detail::SetDelay(made(), seconds);
        return self();
    }
    /// Number of loops, -1 for endless.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        detail::SetLoops(made(), loops, type);
        return self();
    }
    /// The end value is an offset from the value found at the start. Set before the motion starts.
    Self& SetRelative(bool relative = true) {
        detail::SetRelative(made(), relative);
        return self();
    }
    Self& SetId(std::string id) {
        detail::SetId(made(), std::move(id));
        return self();
    }
    /// true: steps on unscaled time, so time scale 0 does not stop it.
    Self& SetUpdate(bool unscaled) {
        detail::SetUpdate(made(), unscaled);
        return self();
    }
    /// false: the motion stays after completing, to be played again or backwards (kill it when done).
    Self& SetAutoKill(bool autoKill) {
        detail::SetAutoKill(made(), autoKill);
        return self();
    }
    /// The object the motion belongs to: it dies with it, waits while it is inactive and is found by KillTweensOf.
    Self& SetTarget(Object* target) {
        detail::SetTarget(made(), target);
        return self();
    }
    /// When this motion starts, the running ones on the same property of the same target stop (without callbacks),
    /// so the later motion takes over.
    Self& SetTakeOver(bool takeOver = true) {
        detail::SetTakeOver(made(), takeOver);
        return self();
    }
    /// On reaching the end playing forward (not on Kill without completing).
    Self& OnComplete(TweenCallback callback) { return hook(detail::Hook::Complete, std::move(callback)); }
    /// After every step that moved the motion.
    Self& OnUpdate(TweenCallback callback) { return hook(detail::Hook::Update, std::move(callback)); }
    /// At the end of each loop, the last one included.
    Self& OnStepComplete(TweenCallback callback) { return hook(detail::Hook::StepComplete, std::move(callback)); }
    /// When a completed motion is removed (auto-kill at its end, or Kill(true)); a plain Kill runs nothing.
    Self& OnKill(TweenCallback callback) { return hook(detail::Hook::Kill, std::move(callback)); }
    /// On arriving back at the start: playing backwards, or by Rewind.
    Self& OnRewind(TweenCallback callback) { return hook(detail::Hook::Rewind, std::move(callback)); }

    /// Stops and removes the motion without callbacks; with `complete`, it first jumps to its end and runs
    /// OnComplete (endless loops cannot complete and are just removed).
    void Kill(bool complete = false) { detail::Kill(ref_, complete); }
    /// Jumps to the end, applying the end values and running OnComplete; no effect on endless loops.
    void Complete() { detail::Complete(ref_); }
    Self& Pause() {
        detail::Pause(ref_);
        return self();
    }
    /// Plays forward from where it stands (no effect once complete).
    Self& Play() {
        detail::Play(ref_);
        return self();
    }
    /// Plays towards the start; OnRewind runs on arrival and the motion then pauses there.
    Self& PlayBackwards() {
        detail::PlayBackwards(ref_);
        return self();
    }
    /// Back to the start (values too, no callbacks) and plays forward again, delay included.
    Self& Restart() {
        detail::Restart(ref_);
        return self();
    }
    /// Back to the start and paused; runs OnRewind.
    Self& Rewind() {
        detail::Rewind(ref_);
        return self();
    }

    bool IsActive() const { return detail::IsActive(ref_); }
    /// Active, not paused and not complete (waiting out its delay, or for its object to be active again,
    /// counts as playing).
    bool IsPlaying() const { return detail::IsPlaying(ref_); }
    bool IsComplete() const { return detail::IsComplete(ref_); }
    bool IsBackwards() const { return detail::IsBackwards(ref_); }
    /// Seconds played, delay excluded; of all loops or of the current loop.
    float Elapsed(bool includeLoops = true) const { return detail::Elapsed(ref_, includeLoops); }
    /// Length without the delay, of all loops (infinite for endless ones) or of one loop.
    float Duration(bool includeLoops = true) const { return detail::Duration(ref_, includeLoops); }
    int CompletedLoops() const { return detail::CompletedLoops(ref_); }

    detail::TweenRef ref() const { return ref_; }
    bool operator==(const TweenOps& other) const { return ref_ == other.ref_; }

protected:
    TweenOps() = default;
    explicit TweenOps(detail::TweenRef r) : ref_(r) {}
    detail::TweenRef ref_;

private:
    Self& self() { return static_cast<Self&>(*this); }
    detail::TweenRef made() { return self().Made(); }
    Self& hook(detail::Hook h, TweenCallback callback) {
        detail::SetHook(made(), h, std::move(callback));
        return self();
    }
};

/// A tween made by one of the builders in engine::tween (or a delayed call).
class Tween : public TweenOps<Tween> {
public:
    Tween() = default;
    explicit Tween(detail::TweenRef r) : TweenOps(r) {}

private:
    friend class TweenOps<Tween>;
    detail::TweenRef Made() const { return ref_; }
};

/// Tweens and callbacks laid out on one timeline. The sequence is made in the manager on its first
/// setter or builder call and plays from the next frame; the tweens added to it are owned and stepped
/// by it, on its clock (their own pause, play, time mode and kill-by-target do not apply inside).
/// Configure a tween (delay, loops) before adding it: its delay moves its place on the timeline.
/// Callbacks on the timeline run when it passes them playing forward.
class Sequence : public TweenOps<Sequence> {
public:
    Sequence() = default;
    /// A sequence made at once (an empty one completes on the next frame).
    static Sequence Create();
    /// A sequence made at once and bound to `target` from birth: it dies silently with it.
    static Sequence Create(Object* target);

    /// After everything already on the timeline.
    Sequence& Append(Tween tween);
    /// At the start of the last added tween.
    Sequence& Join(Tween tween);
    /// At `atTime` seconds from the start of the sequence.
    Sequence& Insert(float atTime, Tween tween);
    Sequence& AppendInterval(float seconds);
    /// Moves everything later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float atTime, TweenCallback callback);

    /// The sequence as a tween, to nest it in another sequence.
    operator Tween() { return Tween(Made()); }

private:
    friend class TweenOps<Sequence>;
    detail::TweenRef Made();
};

}  // namespace engine
