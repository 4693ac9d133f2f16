/*
 * Builds the emote panel's window and adds a slide to the common panel's show. Build makes the
 * hierarchy in its hidden state, and Show runs the base class first, then moves the window up to
 * its resting place.
 */
#include "app/chat/EmojiSlidePanel.h"

#include "app/ui/UiBuild.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace Korvel {

engine::GameObject* EmojiSlidePanel::Build(engine::GameObject* box, engine::Color color) {
    auto* group = box->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    group->blocksRaycasts = false;
    auto* slide = box->AddComponent<EmojiSlidePanel>();
    engine::GameObject* window = UiBuild::Stretch("Window", box->transform());
    UiBuild::Paint(window, color, "ui/round");
    window->transform()->SetLocalScale({0, 0, 0});
    slide->window = window->transform();
    slide->canvasGroup = group;
    return window;
}

void EmojiSlidePanel::Awake() {
    Scale = false;
    ScaleTo = {1, 1, 1};
}

void EmojiSlidePanel::Show(std::function<void()> endCallBack) {
    CommonPanel::Show(std::move(endCallBack));
    if (!window) return;
    // The resting place is read only on the first show; a later show may find the window in
    // mid-slide, and that position must not become the new rest.
    if (!restKnown_) {
        rest_ = window->anchoredPosition();
        restKnown_ = true;
    }
    // With a rest y of 40 and a SlideDistance of 300, the slide starts at -260.
    window->SetAnchoredPosition({rest_.x, rest_.y - SlideDistance});
    engine::tween::MoveAnchored(window.get(), rest_, ScaleInDuration).SetEase(engine::Ease::OutCubic);
}

}  // namespace Korvel
