#pragma once
// The full-screen ripple as a material on the camera: "_Amount" (canvas units of push, 0 = off), "_CenterX" and
// "_CenterY" (0..1 from the bottom left). While enabled its values are what every renderer applies.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class PostEffect final : public Behaviour {
public:
    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;

    float amount() const { return amount_; }
    Vector2 centre() const { return {centerX_, centerY_}; }

private:
    void OnEnable() override { Publish(); }
    void OnDisable() override;
    void Publish() const;

    float amount_ = 0;
    float centerX_ = 0.5f, centerY_ = 0.5f;
};

}  // namespace engine
