/*
 * Builds the ready-made motions: moves, scales, rotations, shakes, free value tweens and delayed
 * calls. A public function picks an accessor type, an end value and a channel mask, and the
 * helpers turn these into a pooled node of TweenManager, which does the stepping later. Transform
 * motions read and write through static accessors made from Property, while free values keep their
 * getter and setter in the tween's own extra slot. The manager must be able to make tweens before
 * a node is asked for, and a refused transform motion or delayed call comes back as an empty
 * Tween.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/storage/Log.h"

namespace engine {

using detail::NodeKind;
using detail::TweenAccessor;

namespace detail {

// Common path of the value and shake builders. It stores where to write and the end value but
// fills in no start value. `count` may be at most 4, the size of the node's arrays, and `end` is
// copied, so the caller's array need not outlive the call.
Tween MakeValueTween(const TweenAccessor* accessor, void* target, TweenTarget owner, const float* end, int count,
                     float duration, std::uint32_t channels, bool shortestAngle) {
    if (!target) {
        Debug::LogWarning("A tween was asked for on a null target");
        return {};
    }
    if (!TweenManager::CanMake()) return {};
    TweenManager& m = TweenManager::Get();
    // The reference taken from this slot stays good even if more tweens are made, as slots sit in
    // fixed chunks.
    const TweenRef r = m.NewNode(NodeKind::Value, duration);
    TweenNode& n = m.Node(r.index);
    n.accessor = accessor;
    n.target = target;
    n.count = static_cast<std::uint8_t>(count);
    n.channels = channels;
    n.shortestAngle = shortestAngle;
    std::copy(end, end + count, n.end);
    m.BindTarget(r.index, owner);
    // True for motions made on an Object such as a Transform, false for free values, which pass an
    // empty owner.
    n.drivesObject = owner.object != nullptr;
    return Tween(r);
}

}  // namespace detail

namespace {

// The Axes overloads give a value as a run of floats, so Property can copy or index it without
// knowing its type. This relies on the vector's members lying side by side in the order x, y, z.
float* Axes(Vector3& v) {
    return &v.x;
}
float* Axes(Vector2& v) {
    return &v.x;
}
float* Axes(float& v) {
    return &v;
}
// The pointer serves just to choose the overload by type and is not read.
constexpr int AxisCount(const Vector3*) {
    return 3;
}
constexpr int AxisCount(const Vector2*) {
    return 2;
}
constexpr int AxisCount(const float*) {
    return 1;
}

/// A transform property of type V read by `Get` and written by `Set`: all its axes, or only `Axis`.
template <class V, V (Transform::*Get)() const, void (Transform::*Set)(V), int Axis = -1>
struct Property {
    static void Read(const void* p, float* out) {
        V v = (static_cast<const Transform*>(p)->*Get)();
        if constexpr (Axis < 0) {
            std::copy(Axes(v), Axes(v) + AxisCount(&v), out);
        } else {
            // The property is read whole, then one float is handed out, so a single-axis tween has
            // a count of 1 and its value sits in slot 0 whichever axis it drives.
            out[0] = Axes(v)[Axis];
        }
    }
    static void Write(void* p, const float* in) {
        auto* t = static_cast<Transform*>(p);
        if constexpr (Axis < 0) {
            V v{};
            std::copy(in, in + AxisCount(&v), Axes(v));
            (t->*Set)(v);
        } else {
            // Reads the current value first so the other axes keep what they hold now. This lets
            // an X tween and a Y tween run on one transform together without undoing each other's
            // writes.
            V v = (t->*Get)();
            Axes(v)[Axis] = in[0];
            (t->*Set)(v);
        }
    }
    // Static, so the address kept in the node stays valid for as long as the program runs.
    static constexpr TweenAccessor kAccessor{&Read, &Write};
};

using World = Property<Vector3, &Transform::position, &Transform::SetPosition>;
using WorldX = Property<Vector3, &Transform::position, &Transform::SetPosition, 0>;
using WorldY = Property<Vector3, &Transform::position, &Transform::SetPosition, 1>;
using Local = Property<Vector3, &Transform::localPosition, &Transform::SetLocalPosition>;
using LocalX = Property<Vector3, &Transform::localPosition, &Transform::SetLocalPosition, 0>;
using LocalY = Property<Vector3, &Transform::localPosition, &Transform::SetLocalPosition, 1>;
using Anchored = Property<Vector2, &Transform::anchoredPosition, &Transform::SetAnchoredPosition>;
using AnchoredX = Property<Vector2, &Transform::anchoredPosition, &Transform::SetAnchoredPosition, 0>;
using AnchoredY = Property<Vector2, &Transform::anchoredPosition, &Transform::SetAnchoredPosition, 1>;
using LocalScale = Property<Vector3, &Transform::localScale, &Transform::SetLocalScale>;
using ScaleAxisX = Property<Vector3, &Transform::localScale, &Transform::SetLocalScale, 0>;
using ScaleAxisY = Property<Vector3, &Transform::localScale, &Transform::SetLocalScale, 1>;
using LocalRotation = Property<float, &Transform::localRotation, &Transform::SetLocalRotation>;
using WorldRotation = Property<float, &Transform::rotation, &Transform::SetRotation>;

// Takes the float count from the length of `end`, so the list must have as many entries as P
// drives: three for World, one for WorldX.
template <class P>
Tween Make(Transform* target, std::initializer_list<float> end, float duration, std::uint32_t channels,
           bool shortestAngle = false) {
    return detail::MakeValueTween(&P::kAccessor, target, detail::TargetOf(target), end.begin(),
                                  static_cast<int>(end.size()), duration, channels, shortestAngle);
}

// Free values: the getter and setter live with the tween; its accessor reaches them through the target pointer.
constexpr TweenAccessor kFunctions{
    [](const void* p, float* o) { static_cast<const detail::TweenExtra*>(p)->getter(o); },
    [](void* p, const float* i) { static_cast<detail::TweenExtra*>(p)->setter(i); }};

template <class G, class S>
Tween MakeFunctionTween(G getter, S setter, const float* end, int count, float duration) {
    // The To overloads pass an empty function here when the caller's own was empty, so this test
    // covers both cases.
    if (!getter || !setter) {
        Debug::LogWarning("A value tween was asked for without a getter or a setter");
        return {};
    }
    TweenManager& m = TweenManager::Get();
    // The target pointer is set to the tween's own slot once it exists.
    Tween t = detail::MakeValueTween(&kFunctions, &m, {}, end, count, duration, detail::kChannelNone);
    detail::TweenExtra& extra = m.Extra(t.ref().index);
    // The accessor gets this pointer back and finds the getter and setter through it. Extra slots
    // do not move when the pool grows, so it holds for the tween's life.
    m.Node(t.ref().index).target = &extra;
    extra.getter = std::move(getter);
    extra.setter = std::move(setter);
    return t;
}

// Starts as a value tween with zero end values and is then turned into a shake. `count` sets how
// many floats are driven, while the strength is stored for three axes in any case.
template <class P>
Tween MakeShake(Transform* target, int count, float duration, Vector3 strength, int vibrato, float randomness,
                bool snapping, bool fadeOut, std::uint32_t channels) {
    const float none[3] = {};
    Tween t = detail::MakeValueTween(&P::kAccessor, target, detail::TargetOf(target), none, count, duration, channels);
    // A null target or no running engine gives an empty Tween, whose index must not be used to
    // reach a slot.
    if (!t.IsActive()) return t;
    TweenManager& m = TweenManager::Get();
    detail::TweenNode& n = m.Node(t.ref().index);
    n.kind = NodeKind::Shake;
    n.ease = Ease::Linear;
    detail::ShakeParams& s = m.Extra(t.ref().index).shake;
    s.strength[0] = strength.x;
    s.strength[1] = strength.y;
    s.strength[2] = strength.z;
    // Vibrato counts segments per second. With vibrato 10, 0.5 s gives 5 segments and 0.25 s gives
    // lround(2.5) = 3. A vibrato below 1 counts as 1, and a zero or negative duration still yields
    // one segment.
    s.segments = std::max(1, static_cast<int>(std::lround(std::max(vibrato, 1) * std::max(duration, 0.0f))));
    s.randomness = std::clamp(randomness, 0.0f, 180.0f);
    s.snapping = snapping;
    s.fadeOut = fadeOut;
    // Each shake takes the next number of a counter, so two shakes with equal settings still get
    // different seeds.
    s.seed = m.NextShakeSeed();
    return t;
}

}  // namespace

namespace tween {

using namespace detail;

// World, local and anchored moves share the position channels, so they count as competing on one
// transform although they write different properties. An X move and a Y move have no channel in
// common.
Tween MoveWorld(Transform* t, Vector3 to, float d) {
    return Make<World>(t, {to.x, to.y, to.z}, d, kChannelPosition);
}
Tween MoveWorldX(Transform* t, float x, float d) {
    return Make<WorldX>(t, {x}, d, kChannelPosX);
}
Tween MoveWorldY(Transform* t, float y, float d) {
    return Make<WorldY>(t, {y}, d, kChannelPosY);
}
Tween MoveLocal(Transform* t, Vector3 to, float d) {
    return Make<Local>(t, {to.x, to.y, to.z}, d, kChannelPosition);
}
Tween MoveLocalX(Transform* t, float x, float d) {
    return Make<LocalX>(t, {x}, d, kChannelPosX);
}
Tween MoveLocalY(Transform* t, float y, float d) {
    return Make<LocalY>(t, {y}, d, kChannelPosY);
}
// Leaves out the Z channel, as the anchored position has two axes.
Tween MoveAnchored(Transform* t, Vector2 to, float d) {
    return Make<Anchored>(t, {to.x, to.y}, d, kChannelPosX | kChannelPosY);
}
Tween MoveAnchoredX(Transform* t, float x, float d) {
    return Make<AnchoredX>(t, {x}, d, kChannelPosX);
}
Tween MoveAnchoredY(Transform* t, float y, float d) {
    return Make<AnchoredY>(t, {y}, d, kChannelPosY);
}

Tween Scale(Transform* t, Vector3 to, float d) {
    return Make<LocalScale>(t, {to.x, to.y, to.z}, d, kChannelScale);
}
// One factor for all three axes, z included.
Tween Scale(Transform* t, float to, float d) {
    return Make<LocalScale>(t, {to, to, to}, d, kChannelScale);
}
Tween ScaleX(Transform* t, float x, float d) {
    return Make<ScaleAxisX>(t, {x}, d, kChannelScaleX);
}
Tween ScaleY(Transform* t, float y, float d) {
    return Make<ScaleAxisY>(t, {y}, d, kChannelScaleY);
}

// Both rotations set shortestAngle, which the other builders leave false, and share one channel,
// so a local and a world rotation of the same transform compete.
Tween Rotate(Transform* t, float degrees, float d) {
    return Make<LocalRotation>(t, {degrees}, d, kChannelRotation, true);
}
Tween RotateWorld(Transform* t, float degrees, float d) {
    return Make<WorldRotation>(t, {degrees}, d, kChannelRotation, true);
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    const float e[1] = {end};
    // An empty function must stay empty through the wrapping. A lambda around it would make a
    // std::function that tests as set, pass the check in MakeFunctionTween and throw when first
    // called.
    return MakeFunctionTween(
        getter ? std::function<void(float*)>([g = std::move(getter)](float* o) { o[0] = g(); }) : nullptr,
        setter ? std::function<void(const float*)>([s = std::move(setter)](const float* i) { s(i[0]); }) : nullptr, e,
        1, duration);
}

Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
    const float e[2] = {end.x, end.y};
    return MakeFunctionTween(getter ? std::function<void(float*)>([g = std::move(getter)](float* o) {
                                 const Vector2 v = g();
                                 o[0] = v.x, o[1] = v.y;
                             })
                                    : nullptr,
                             setter ? std::function<void(const float*)>([s = std::move(setter)](const float* i) {
                                 s({i[0], i[1]});
                             })
                                    : nullptr,
                             e, 2, duration);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
    const float e[3] = {end.x, end.y, end.z};
    return MakeFunctionTween(getter ? std::function<void(float*)>([g = std::move(getter)](float* o) {
                                 const Vector3 v = g();
                                 o[0] = v.x, o[1] = v.y, o[2] = v.z;
                             })
                                    : nullptr,
                             setter ? std::function<void(const float*)>([s = std::move(setter)](const float* i) {
                                 s({i[0], i[1], i[2]});
                             })
                                    : nullptr,
                             e, 3, duration);
}

// Uses all four floats a node can hold, so alpha is tweened along with the colour.
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    const float e[4] = {end.r, end.g, end.b, end.a};
    return MakeFunctionTween(getter ? std::function<void(float*)>([g = std::move(getter)](float* o) {
                                 const Color c = g();
                                 o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
                             })
                                    : nullptr,
                             setter ? std::function<void(const float*)>([s = std::move(setter)](const float* i) {
                                 s({i[0], i[1], i[2], i[3]});
                             })
                                    : nullptr,
                             e, 4, duration);
}

Tween ShakeAnchored(Transform* t, float duration, Vector2 strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
    // With a count of 2 just x and y are driven, and the Vector2 strength is widened to fit the
    // shared helper.
    return MakeShake<Anchored>(t, 2, duration, strength, vibrato, randomness, snapping, fadeOut,
                               kChannelPosX | kChannelPosY);
}

Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
    // Works on the local position, so the shake is relative to the parent and competes with the
    // move tweens.
    return MakeShake<Local>(t, 3, duration, strength, vibrato, randomness, snapping, fadeOut, kChannelPosition);
}

Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                 bool fadeOut) {
    return MakeShake<LocalScale>(t, 3, duration, strength, vibrato, randomness, snapping, fadeOut, kChannelScale);
}

Tween DelayedCall(float seconds, TweenCallback action) {
    if (!TweenManager::CanMake()) return {};
    TweenManager& m = TweenManager::Get();
    // The wait is the node's duration and not its delay, so a call takes up time when put in a
    // sequence: appending one of 2 s makes the sequence 2 s longer.
    const detail::TweenRef r = m.NewNode(NodeKind::Call, seconds);
    m.Extra(r.index).action = std::move(action);
    return Tween(r);
}

// Giving the call a target lets KillTweensOf on that object cancel it before it runs.
Tween DelayedCall(Object* target, float seconds, TweenCallback action) {
    return DelayedCall(seconds, std::move(action)).SetTarget(target);
}

}  // namespace tween

}  // namespace engine
