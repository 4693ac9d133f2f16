#include "engine/anim/PostEffect.h"

#include "engine/render/PostEffectState.h"
#include "engine/storage/Log.h"

namespace engine {

void PostEffect::SetFloat(const std::string& property, float value) {
    if (property == "_Amount") {
        amount_ = value;
    } else if (property == "_CenterX") {
        centerX_ = value;
    } else if (property == "_CenterY") {
        centerY_ = value;
    } else {
        Debug::LogWarning("PostEffect: no property " + property);
        return;
    }
    if (isActiveAndEnabled()) Publish();
}

float PostEffect::GetFloat(const std::string& property) const {
    if (property == "_Amount") return amount_;
    if (property == "_CenterX") return centerX_;
    if (property == "_CenterY") return centerY_;
    return 0;
}

void PostEffect::Publish() const {
    render::PostEffectState::ripple = {amount_, {centerX_, centerY_}};
}

void PostEffect::OnDisable() {
    render::PostEffectState::Reset();
}

}  // namespace engine
