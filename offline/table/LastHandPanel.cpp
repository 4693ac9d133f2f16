/*
 * Builds the panel that shows the four cards of the last trick and refills it each time it opens.
 * The slots and their card views are made once and kept, so showing a trick only sets up those
 * views again and scales them to 1 or 0. Opening, closing and the window frame come from
 * PanelFrame.
 */
#include "offline/table/LastHandPanel.h"

#include <exception>
#include <string>

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "cardgame/kit/CardBuilder.h"
#include "cardgame/kit/CardTemplate.h"
#include "engine/storage/Log.h"
#include "engine/ui/Button.h"
#include "offline/table/PanelFrame.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

LastHandPanel* LastHandPanel::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Stretch("LastHandPanel", parent);
    auto* panel = root->AddComponent<LastHandPanel>();
    engine::Transform* window = PanelFrame::Make(root, *panel, {980, 700}, {0, 120});
    Label(Box("Title", window, {900, 90}, {0, 275}), "LAST HAND", 56, kGold, engine::FontStyle::Bold);

    const char* seats[] = {"YOU", "RIGHT", "PARTNER", "LEFT"};
    for (int k = 0; k < 4; ++k) {
        // Slot centres lie 230 apart and even about the middle: -345, -115, 115 and 345 for k = 0
        // to 3.
        const engine::Vector2 at{-345.0f + 230.0f * static_cast<float>(k), 40};
        engine::GameObject* slot = Box("Slot" + std::to_string(k), window,
                                       {ZUNDRA_KIT::CardTemplate::kWidth, ZUNDRA_KIT::CardTemplate::kHeight}, at);
        slot->transform()->SetLocalScale({1.25f, 1.25f, 1});
        Paint(slot, engine::Color{1, 1, 1, 0.35f}, "card/placeholder")->raycastTarget = false;
        engine::GameObject* view = ZUNDRA_KIT::CardTemplate::Make(0, slot->transform());
        view->SetName("Card");
        view->SetActive(true);
        // Scale 0 is how an empty slot looks: the view stays active but unseen, and the
        // placeholder behind it shows.
        view->transform()->SetLocalScale({0, 0, 0});
        panel->pCardsPos.emplace_back(view->GetComponent<ZUNDRA_KIT::CardVisual>());
        Label(Box("Seat", window, {220, 50}, {at.x, -135}), seats[k], 32, engine::Color::white(),
              engine::FontStyle::Bold);
    }

    engine::Button* close = MakeButton("Close", window, {360, 110}, {0, -260}, kRed, "CLOSE");
    // The listener holds a handle, not the raw pointer, so a press after the panel is gone does
    // nothing.
    engine::Handle<LastHandPanel> self = panel;
    close->onClick.AddListener([self] {
        if (self) self->HidePanel();
    });
    return panel;
}

// Pass one entry per slot, null for an empty one: a shorter span leaves the later views as the
// previous trick set them.
void LastHandPanel::SetPanel(std::span<const ZUNDRA_KIT::CardRef> cards) {
    auto* builder = ZUNDRA_KIT::CardBuilder::instance.get();
    if (!builder) engine::Debug::LogError("last hand panel: no card builder, the cards are not shown");
    for (std::size_t k = 0; k < cards.size() && k < pCardsPos.size(); ++k) {
        ZUNDRA_KIT::CardVisual* view = pCardsPos[k].get();
        if (!view) continue;
        const ZUNDRA_KIT::CardRef& card = cards[k];
        bool shown = false;
        if (card && builder) {
            try {
                builder->SetupCard(*view, *card);
                // Reached only if SetupCard did not throw, so a card without a view leaves its own
                // slot empty while the others still show.
                shown = true;
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("last hand panel: no view for a card: ") + e.what());
            }
        }
        view->transform()->SetLocalScale(shown ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0});
    }
    for (auto& view : pCardsPos)
        if (view) view->SetCardStyle(ZUNDRA_KIT::CardStyle::SIMPLE);
    PanelFrame::Open(*this);
}

void LastHandPanel::HidePanel() {
    QZ::Count({.counter = "button", .kingdom = "last_hand_close"});
    PanelFrame::Close(*this, {});
}

}  // namespace Korvel
