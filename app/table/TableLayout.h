#pragma once
// Small builders shared by the table widgets' object trees: centred boxes, stretched fills, painted images,
// labels, buttons and the two-clip "Forward"/"Backward" animator of the animated panels.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "app/ui/UiBuild.h"
#include "engine/ui/Text.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

namespace Korvel::TableLayout {

inline constexpr engine::Color kGold{0.93f, 0.76f, 0.26f, 1};
inline constexpr engine::Color kDeepGreen{0.06f, 0.27f, 0.18f, 0.96f};
inline constexpr engine::Color kPanel{0.10f, 0.12f, 0.20f, 0.95f};
inline constexpr engine::Color kRed{0.78f, 0.18f, 0.17f, 1};
inline constexpr engine::Color kGreen{0.18f, 0.60f, 0.32f, 1};
inline constexpr engine::Color kBlue{0.18f, 0.38f, 0.74f, 1};
inline constexpr engine::Color kDim{0, 0, 0, 0.7f};

using UiBuild::Box;
using UiBuild::Label;
using UiBuild::Paint;
using UiBuild::Stretch;

/// A pill button with a bold label child named "Text". `pressedLook` adds the click sound and the pressed
/// shrink, which keeps the scale the button has when it starts: leave it off for a button that scales in.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                           engine::Vector2 at, engine::Color color, const std::string& text, bool pressedLook = true);
/// "Forward" grows the object in and sends `forwardEvent` at its end; "Backward" shrinks it out and sends
/// `backwardEvent`. Both triggers are taken from any state.
engine::Animator* AddInOutAnimator(engine::GameObject* go, float seconds, const std::string& forwardEvent,
                                   const std::string& backwardEvent);

}  // namespace Korvel::TableLayout
