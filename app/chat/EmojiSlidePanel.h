#pragma once
// The emote panel's window: it fades in while sliding up from below its resting place, and fades out when hidden.

#include <functional>

#include "app/ui/CommonPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Korvel {

class EmojiSlidePanel final : public CommonPanel {
public:
    /// Canvas units below its resting place the window starts its slide from.
    float SlideDistance = 300;

    void Show(std::function<void()> endCallBack = {}) override;

    /// Makes `box` the panel: hidden and letting touches through until shown, with a window of `color` filling
    /// it, which is returned for the panel's contents.
    static engine::GameObject* Build(engine::GameObject* box, engine::Color color);

private:
    void Awake() override;

    engine::Vector2 rest_{};
    bool restKnown_ = false;
};

}  // namespace Korvel
