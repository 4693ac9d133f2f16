#include "app/chat/EmojiSlidePanel.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void EmojiSlidePanel::Awake() {
    Scale = false;
    ScaleTo = {1, 1, 1};
}

void EmojiSlidePanel::Show(std::function<void()> endCallBack) {
    CommonPanel::Show(std::move(endCallBack));
    if (!window) return;
    if (!restKnown_) {
        rest_ = window->anchoredPosition();
        restKnown_ = true;
    }
    window->SetAnchoredPosition({rest_.x, rest_.y - SlideDistance});
    engine::tween::MoveAnchored(window.get(), rest_, ScaleInDuration).SetEase(engine::Ease::OutCubic);
}

}  // namespace Korvel
