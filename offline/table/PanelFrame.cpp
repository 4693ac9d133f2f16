/*
 * Holds the steps the table's panels share: building the shade and window, opening, closing and
 * swapping the card on show. A panel starts inactive, transparent and with its window at scale 0;
 * Open activates it before showing it, and Close deactivates it only when the hiding has ended.
 */
#include "offline/table/PanelFrame.h"

#include <exception>

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "cardgame/kit/CardBuilder.h"
#include "engine/storage/Log.h"
#include "engine/ui/CanvasGroup.h"

namespace Korvel::PanelFrame {

engine::Transform* Make(engine::GameObject* root, CommonPanel& panel, engine::Vector2 size, engine::Vector2 at) {
    using namespace UiBuild;
    root->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    Paint(Stretch("BG", root->transform()), kShade);
    engine::GameObject* window = Box("Window", root->transform(), size, at);
    Paint(window, kDeepGreen, "ui/round");
    window->transform()->SetLocalScale({0, 0, 0});
    panel.window = window->transform();
    root->SetActive(false);
    return window->transform();
}

void Open(CommonPanel& panel) {
    panel.gameObject()->SetActive(true);
    panel.Show();
}

void Close(CommonPanel& panel, std::function<void()> then) {
    // The panel may be destroyed while it fades; the handle then reads null, and `then` still
    // runs.
    engine::Handle<CommonPanel> self(&panel);
    panel.Hide([self, then = std::move(then)] {
        // Deactivation comes before `then`, so a continuation that opens the same panel again is
        // not undone by it.
        if (self) self->gameObject()->SetActive(false);
        if (then) then();
    });
}

void PutCard(engine::Handle<engine::GameObject>& shown, engine::Transform* holder, const ZUNDRA_KIT::ICard& card,
             bool simple, const std::string& owner) {
    // One card at a time: the card shown before goes.
    if (shown) engine::Object::Destroy(shown.get());
    // Cleared before anything can fail, so each early exit leaves null and not a handle to the
    // destroyed card.
    shown = nullptr;
    auto* builder = ZUNDRA_KIT::CardBuilder::instance.get();
    if (!builder || !holder) {
        engine::Debug::LogError(owner + ": no card builder or card holder, the card is not shown");
        return;
    }
    try {
        ZUNDRA_KIT::CardVisual* view = builder->BuildCard(card, holder);
        if (simple) view->SetCardStyle(ZUNDRA_KIT::CardStyle::SIMPLE);
        view->transform()->SetLocalPosition({0, 0, 0});
        view->transform()->SetLocalScale({1, 1, 1});
        shown = view->gameObject();
    } catch (const std::exception& e) {
        engine::Debug::LogError(owner + ": no view for the card: " + e.what());
    }
}

}  // namespace Korvel::PanelFrame
