#pragma once
// Stand-ins for the UI widgets that tweens drive.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace korvel::test {

/// An alpha (canvas group, text), a colour (image) and a fill amount.
class Swatch : public engine::Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    engine::Color color() const { return color_; }
    void SetColor(engine::Color c) { color_ = c; }
    float fillAmount() const { return fill_; }
    void SetFillAmount(float f) { fill_ = f; }

private:
    float alpha_ = 1;
    engine::Color color_ = engine::Color::white();
    float fill_ = 1;
};

/// Only a colour: fading it fades the colour's alpha.
class Tint : public engine::Component {
public:
    engine::Color color() const { return color_; }
    void SetColor(engine::Color c) { color_ = c; }

private:
    engine::Color color_{1, 0, 0, 1};
};

}  // namespace korvel::test
