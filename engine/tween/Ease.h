#pragma once
// Easing curves: pure functions that map the linear progress t in [0, 1] of a motion to its eased progress.
// Every curve starts at 0 and ends at 1; the back and elastic curves overshoot in between.

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease of every tween that does not choose one: a quadratic ease-out (fast start, gentle stop).
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// How far the back curves overshoot, unless a tween sets its own.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// A custom curve: linear progress in, eased progress out (0 at 0 and 1 at 1 for a motion that ends on its target).
using EaseFunction = std::function<float(float)>;

/// The eased progress for `t` (clamped to [0, 1]). `overshoot` shapes the back curves only.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

/// The curve named exactly like its enumerator ("OutBack", "Linear"); nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
