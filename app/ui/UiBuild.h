#pragma once
// Small builders of scene data: centred boxes, stretched fills, painted images, labels, pill buttons and the
// two-clip "Forward"/"Backward" animator of the animated panels, and the turning glow behind a reward.

#include <functional>
#include <string>
#include <utility>

#include "app/ui/Palette.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

namespace Korvel::UiBuild {

// What builds with these paints with the palette.
using namespace Palette;

/// A rectangle of `size` centred at `at` from the parent's centre.
engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                        engine::Vector2 at = {0, 0});
/// A rectangle covering the whole parent.
engine::GameObject* Stretch(const std::string& name, engine::Transform* parent);
engine::Image* Paint(engine::GameObject* go, engine::Color color, const std::string& sprite = {});
/// A centred label that lets touches through.
engine::Text* Label(engine::GameObject* go, const std::string& text, float size, engine::Color color,
                    engine::FontStyle style = engine::FontStyle::Normal);
/// A label on a box of its own.
engine::Text* TextAt(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 at,
                     const std::string& text, float fontSize, engine::Color color,
                     engine::FontStyle style = engine::FontStyle::Normal);

/// A pill button with a bold white label child named "Text". `pressedLook` adds the click sound and the pressed
/// shrink, which keeps the scale the button has when it starts: leave it off for a button that scales in.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 at,
                           engine::Color color, const std::string& text, std::function<void()> onClick = {},
                           float fontSize = 48, bool pressedLook = true);

/// "Forward" grows the object in and sends `forwardEvent` at its end; "Backward" shrinks it out and sends
/// `backwardEvent`. Both triggers are taken from any state.
engine::Animator* AddInOutAnimator(engine::GameObject* go, float seconds, const std::string& forwardEvent,
                                   const std::string& backwardEvent);

/// A gold glow that turns once in 8 seconds, letting touches through; its speed is the animator's float
/// "SpeedMultiplier" (1 until set).
engine::Animator* SpinningGlow(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                               engine::Vector2 at);
/// The id of "SpeedMultiplier", taken once.
int GlowSpeedParameter();

namespace detail {
inline engine::Transform* TransformOf(engine::GameObject* go) {
    return go ? go->transform() : nullptr;
}
}  // namespace detail

inline engine::GameObject* Box(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                               engine::Vector2 at = {0, 0}) {
    return Box(name, detail::TransformOf(parent), size, at);
}
inline engine::GameObject* Stretch(const std::string& name, engine::GameObject* parent) {
    return Stretch(name, detail::TransformOf(parent));
}
inline engine::Text* TextAt(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                            engine::Vector2 at, const std::string& text, float fontSize, engine::Color color,
                            engine::FontStyle style = engine::FontStyle::Normal) {
    return TextAt(name, detail::TransformOf(parent), size, at, text, fontSize, color, style);
}
inline engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                                  engine::Vector2 at, engine::Color color, const std::string& text,
                                  std::function<void()> onClick = {}, float fontSize = 48, bool pressedLook = true) {
    return MakeButton(name, detail::TransformOf(parent), size, at, color, text, std::move(onClick), fontSize,
                      pressedLook);
}

inline engine::Animator* SpinningGlow(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                                      engine::Vector2 at) {
    return SpinningGlow(name, detail::TransformOf(parent), size, at);
}

}  // namespace Korvel::UiBuild
