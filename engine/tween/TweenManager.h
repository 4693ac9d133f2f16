#pragma once
// The engine service that keeps and steps every tween and sequence, once a frame after the updates.
//
// Storage is pooled: slots live in fixed chunks (stable addresses while callbacks make new tweens) and are
// reused after a kill, so a steady frame allocates nothing. Kills take effect at once for the handles;
// the slots are recycled at the end of the manager's step.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;

namespace detail {

/// Reads and writes up to four floats of a target (a position, a colour, an alpha).
struct TweenAccessor {
    void (*get)(const void* target, float* out);
    void (*set)(void* target, const float* in);
};

/// What a tween drives, for take-over: motions on one target with overlapping channels compete.
enum TweenChannel : std::uint32_t {
    kChannelNone = 0,
    kChannelPosX = 1u << 0,
    kChannelPosY = 1u << 1,
    kChannelPosZ = 1u << 2,
    kChannelScaleX = 1u << 3,
    kChannelScaleY = 1u << 4,
    kChannelScaleZ = 1u << 5,
    kChannelRotation = 1u << 6,
    kChannelAlpha = 1u << 7,
    kChannelRgb = 1u << 8,
    kChannelFill = 1u << 9,
    kChannelPosition = kChannelPosX | kChannelPosY | kChannelPosZ,
    kChannelScale = kChannelScaleX | kChannelScaleY | kChannelScaleZ,
};

/// The object a target belongs to: its lifetime, the scene object whose activity pauses it, and its kill key.
struct TweenTarget {
    const void* key = nullptr;
    const Object* object = nullptr;
};
template <class T>
TweenTarget TargetOf(T* target) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return {static_cast<const void*>(static_cast<const Object*>(target)), target};
    } else {
        return {static_cast<const void*>(target), nullptr};
    }
}

enum class NodeKind : std::uint8_t { Value, Shake, Call, Sequence };

/// The per-frame state of a motion, kept compact so that stepping many touches little memory.
struct TweenNode {
    std::uint32_t gen = 0;      // 0: free or killed
    std::int32_t parent = -1;   // owning sequence slot
    std::uint32_t version = 0;  // bumped by every jump, so callbacks that move the motion are noticed
    NodeKind kind = NodeKind::Value;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    std::uint8_t count = 0;  // floats driven
    bool playing = true, backwards = false, started = false, complete = false;
    bool autoKill = true, unscaled = false, relative = false, takeOver = false, shortestAngle = false;
    bool customEase = false;
    bool drivesObject = false;  // the builder tied it to the object it writes to; SetTarget keeps that tie
    bool hasUpdate = false, hasStep = false, hasComplete = false, hasKill = false, hasRewind = false;
    std::uint32_t channels = kChannelNone;
    int loops = 1;  // -1: endless
    float duration = 0, invDuration = 0, delay = 0, delayElapsed = 0, overshoot = kDefaultOvershoot;
    double pos = 0;                     // position on the looped timeline, delay excluded
    mutable std::int64_t loopHint = 0;  // the loop `pos` was last found in
    float start[4] = {}, end[4] = {};
    const TweenAccessor* accessor = nullptr;
    void* target = nullptr;
    const void* key = nullptr;
    const ObjectLife* life = nullptr;
    const GameObject* owner = nullptr;
};

struct SequenceItem {
    double start = 0;
    TweenRef child;                           // gen 0 for a callback
    std::shared_ptr<TweenCallback> callback;  // shared, so it survives the sequence growing while it runs
};

struct ShakeParams {
    float strength[3] = {};
    int segments = 1;
    float randomness = 90;
    bool snapping = false;
    bool fadeOut = true;
    std::uint64_t seed = 0;
};

/// The rarely touched part of a motion: callbacks, id, sequence layout.
struct TweenExtra {
    TweenCallback onComplete, onUpdate, onStepComplete, onKill, onRewind, action;
    EaseFunction curve;
    std::function<void(float*)> getter;
    std::function<void(const float*)> setter;
    std::shared_ptr<ObjectLife> lifeRef;
    std::string id;
    ShakeParams shake;
    std::vector<SequenceItem> items;
    double lastStart = 0;  // where Join places a tween
    bool seqStarted = false;
    std::int64_t renderedLoop = 0;
    double renderedLocal = -1;
};

}  // namespace detail

class TweenManager final : public EngineService {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The running engine's manager, made on first use.
    static TweenManager& Get();
    /// The running engine's manager if it has one.
    static TweenManager* Active();
    /// Whether an engine runs to make tweens in (logs an error when not).
    static bool CanMake();

    FrameStage stage() const override { return FrameStage::AfterUpdate; }
    void Tick() override;

    /// Kills the tweens and sequences whose target is `target`; returns how many.
    int KillTweensOf(const void* target, bool complete = false);
    int KillById(const std::string& id, bool complete = false);
    int KillAll(bool complete = false);
    /// Whether a live tween or sequence has this target.
    bool IsTweening(const void* target) const;
    /// Live top-level tweens and sequences (those inside sequences are not counted).
    int ActiveCount() const;
    /// Whether a live top-level motion is playing on an active object (one that moves something this frame).
    bool AnyRunning() const;

    // ---- used by the builders and handles
    detail::TweenRef NewNode(detail::NodeKind kind, float duration);
    /// The slot of a live reference, or null.
    detail::TweenNode* Find(detail::TweenRef r);
    detail::TweenNode& Node(std::uint32_t index) { return hot_[index >> kShift][index & kMask]; }
    detail::TweenExtra& Extra(std::uint32_t index) { return cold_[index >> kShift][index & kMask]; }
    void BindTarget(std::uint32_t index, detail::TweenTarget target);
    void KillNode(std::uint32_t index, bool runOnKill);
    void CompleteNode(std::uint32_t index);
    void ResetNode(std::uint32_t index);
    void Adopt(std::uint32_t sequence, std::uint32_t child);
    std::uint64_t NextShakeSeed() { return ++shakeSeed_; }
    /// Runs one of the motion's callbacks.
    void Invoke(std::uint32_t index, TweenCallback detail::TweenExtra::*member);

private:
    static constexpr std::uint32_t kShift = 8;
    static constexpr std::uint32_t kChunk = 1u << kShift;
    static constexpr std::uint32_t kMask = kChunk - 1;

    void TickRoot(std::uint32_t index, float unscaledDt, float scaledDt);
    /// Moves a motion to `target` seconds on its timeline (clamped), renders it and runs its callbacks.
    void Advance(std::uint32_t index, double target, bool forward, bool nested);
    void Render(std::uint32_t index, bool forward);
    /// The eased progress of a value or shake at its position, and the loop it is in.
    float Eased(std::uint32_t index, const detail::TweenNode& n, std::int64_t& loop);
    void RenderValue(detail::TweenNode& n, std::int64_t loop, float fraction);
    void RenderShake(std::uint32_t index, float fraction);
    void RenderSequence(std::uint32_t index, bool forward);
    void SeekChildren(std::uint32_t index, double local, bool forward);
    void SeekChild(detail::TweenRef child, double local, bool forward);
    void Capture(std::uint32_t index);
    void TakeOver(std::uint32_t index);
    template <class Fn>
    int KillWhere(Fn&& match, bool complete);
    void Free(std::uint32_t index);
    void Recycle();

    std::vector<std::unique_ptr<detail::TweenNode[]>> hot_;
    std::vector<std::unique_ptr<detail::TweenExtra[]>> cold_;
    std::uint32_t used_ = 0;  // slots handed out so far
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> dead_;      // killed, recycled at the end of the step
    std::vector<detail::TweenRef> roots_;  // top-level motions in order of creation
    bool dirty_ = false;                   // something was killed or moved into a sequence
    std::uint64_t shakeSeed_ = 0x5eed;
};

namespace tween {

/// Kills every tween and sequence whose target is `target` (Kill(true) completes them first).
int KillTweensOf(const Object* target, bool complete = false);
int KillTweensOf(const void* target, bool complete = false);
inline int Kill(const Object* target, bool complete = false) {
    return KillTweensOf(target, complete);
}
int KillById(const std::string& id, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object* target);
bool IsTweening(const void* target);

}  // namespace tween

}  // namespace engine
