#pragma once
// Tween builders. Each makes a tween on its target that starts on the next frame with the default ease
// (`kDefaultEase`); configure it through the returned handle. A tween belongs to its target: it is killed
// silently when the target is destroyed and waits while the target's object is inactive.
//
//     tween::MoveLocal(card, pivot, 0.35f).SetEase(Ease::OutBack).OnComplete([this] { Reveal(); });
//     tween::Rotate(glow, 360, 0.5f).SetRelative().SetLoops(-1, LoopType::Incremental).SetEase(Ease::Linear);

#include <concepts>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;

namespace detail {

/// A value tween over `count` floats of `target`, read and written through `accessor`.
Tween MakeValueTween(const TweenAccessor* accessor, void* target, TweenTarget owner, const float* end, int count,
                     float duration, std::uint32_t channels, bool shortestAngle = false);

template <class T>
concept HasAlpha = requires(T& t, const T& c, float a) {
    { c.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept HasColor = requires(T& t, const T& c, Color v) {
    { c.color() } -> std::convertible_to<Color>;
    t.SetColor(v);
};
template <class T>
concept HasFillAmount = requires(T& t, const T& c, float f) {
    { c.fillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(f);
};

template <class T>
struct AlphaAccess {
    static void Get(const void* p, float* out) {
        const T& t = *static_cast<const T*>(p);
        if constexpr (HasAlpha<T>) {
            out[0] = t.alpha();
        } else {
            out[0] = Color(t.color()).a;
        }
    }
    static void Set(void* p, const float* in) {
        T& t = *static_cast<T*>(p);
        if constexpr (HasAlpha<T>) {
            t.SetAlpha(in[0]);
        } else {
            Color c = t.color();
            c.a = in[0];
            t.SetColor(c);
        }
    }
    static constexpr TweenAccessor kAccessor{&Get, &Set};
};

template <class T>
struct ColorAccess {
    static void Get(const void* p, float* out) {
        const Color c = static_cast<const T*>(p)->color();
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    }
    static void Set(void* p, const float* in) { static_cast<T*>(p)->SetColor(Color{in[0], in[1], in[2], in[3]}); }
    static constexpr TweenAccessor kAccessor{&Get, &Set};
};

template <class T>
struct FillAccess {
    static void Get(const void* p, float* out) { out[0] = static_cast<const T*>(p)->fillAmount(); }
    static void Set(void* p, const float* in) { static_cast<T*>(p)->SetFillAmount(in[0]); }
    static constexpr TweenAccessor kAccessor{&Get, &Set};
};

}  // namespace detail

namespace tween {

// Positions. World and local positions carry z; anchored positions are the UI rectangle's offset from its anchors.
Tween MoveWorld(Transform* target, Vector3 to, float duration);
Tween MoveWorldX(Transform* target, float x, float duration);
Tween MoveWorldY(Transform* target, float y, float duration);
Tween MoveLocal(Transform* target, Vector3 to, float duration);
Tween MoveLocalX(Transform* target, float x, float duration);
Tween MoveLocalY(Transform* target, float y, float duration);
Tween MoveAnchored(Transform* target, Vector2 to, float duration);
Tween MoveAnchoredX(Transform* target, float x, float duration);
Tween MoveAnchoredY(Transform* target, float y, float duration);

// Local scale; a single number scales every axis.
Tween Scale(Transform* target, Vector3 to, float duration);
Tween Scale(Transform* target, float to, float duration);
Tween ScaleX(Transform* target, float x, float duration);
Tween ScaleY(Transform* target, float y, float duration);

/// Local rotation about z to `degrees`, the short way round. With SetRelative, `degrees` is the turn to make
/// (any size), so `Rotate(t, 360, 1).SetRelative().SetLoops(-1, LoopType::Incremental)` spins for ever.
Tween Rotate(Transform* target, float degrees, float duration);
/// World rotation about z to `degrees`, the short way round.
Tween RotateWorld(Transform* target, float degrees, float duration);

/// Alpha of anything with `alpha()`/`SetAlpha(float)` (a canvas group, a text) or else with a colour
/// (`color()`/`SetColor(Color)`, an image), whose alpha channel it fades.
template <class T>
requires detail::HasAlpha<T> || detail::HasColor<T> Tween Fade(T* target, float alpha, float duration) {
    const float end[1] = {alpha};
    return detail::MakeValueTween(&detail::AlphaAccess<T>::kAccessor, target, detail::TargetOf(target), end, 1,
                                  duration, detail::kChannelAlpha);
}

/// Colour (alpha included) of anything with `color()`/`SetColor(Color)`.
template <class T>
requires detail::HasColor<T> Tween ColorTo(T* target, Color to, float duration) {
    const float end[4] = {to.r, to.g, to.b, to.a};
    return detail::MakeValueTween(&detail::ColorAccess<T>::kAccessor, target, detail::TargetOf(target), end, 4,
                                  duration, detail::kChannelRgb | detail::kChannelAlpha);
}

/// Fill amount of anything with `fillAmount()`/`SetFillAmount(float)` (a radial or bar image).
template <class T>
requires detail::HasFillAmount<T> Tween FillAmount(T* target, float to, float duration) {
    const float end[1] = {to};
    return detail::MakeValueTween(&detail::FillAccess<T>::kAccessor, target, detail::TargetOf(target), end, 1, duration,
                                  detail::kChannelFill);
}

/// A free value from its current reading (`getter`, called once when the tween starts) to `end`, written
/// through `setter` each step. Give it a target with SetTarget to tie it to an object.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

/// Shakes around the value found at the start and comes back to it: `vibrato` swings a second, each about
/// half a turn from the last, turned by up to `randomness` degrees; `strength` per axis (0 keeps an axis still);
/// `snapping` rounds to whole units; `fadeOut` lets the swings die down. Shakes are linear unless eased.
Tween ShakeAnchored(Transform* target, float duration, Vector2 strength, int vibrato = 10, float randomness = 90,
                    bool snapping = false, bool fadeOut = true);
/// Local position.
Tween ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                    bool snapping = false, bool fadeOut = true);
Tween ShakeScale(Transform* target, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                 bool snapping = false, bool fadeOut = true);

/// Calls `action` after `seconds` (scaled time; SetUpdate(true) for real time). Kill it to cancel.
Tween DelayedCall(float seconds, TweenCallback action);
/// The same, bound to `target` from birth: it never runs once the target is destroyed.
Tween DelayedCall(Object* target, float seconds, TweenCallback action);

}  // namespace tween

}  // namespace engine
