/*
 * Builds a card as a tree of engine objects and stores each part in a field of the view component,
 * which reaches the parts through those fields afterwards. Make creates the root, then hangs the
 * front, the back and the overlay under it, while the small helpers place and size each part. The
 * labels and suit pictures belong to no card yet; Init or UpdateCardUI on the view fills them in.
 */
#include "online/cards/KVCardTemplateMP.h"

#include <string>

#include "engine/render/SpriteBook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/cards/KVCardVisualMP.h"

namespace KorvelMP::KVCardTemplateMP {

namespace {

constexpr float kW = kWidth, kH = kHeight;

/// Where a part sits: its centre from the card's centre and its size.
struct Area {
    float x, y, width, height;
};

// The area is relative to the parent, so parts hung under the front narrow with it when the card
// turns.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name, Area area) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetAnchoredPosition({area.x, area.y});
    go->transform()->SetSizeDelta({area.width, area.height});
    return go;
}

/// A picture; only the faces take taps, so the card's handlers get them.
engine::Image* Picture(engine::GameObject* parent, const std::string& name, Area area, const std::string& sprite,
                       bool takesTaps = false) {
    auto* image = Child(parent, name, area)->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->preserveAspect = true;
    image->raycastTarget = takesTaps;
    return image;
}

engine::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vector2 at, bool bold) {
    engine::Text* label = Child(parent, name, {at.x, at.y, 44, 40})->AddComponent<engine::Text>();
    label->raycastTarget = false;
    // Text wider than the 44 unit box runs on in one line instead of wrapping.
    label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    label->fontSize = 34;
    return label;
}

}  // namespace

engine::GameObject* Make(ZUNDRA_KIT::CardStyle style, engine::Transform* parent) {
    const bool detailed = style == ZUNDRA_KIT::CardStyle::DETAILED;
    engine::GameObject* card =
        engine::GameObject::Create(detailed ? "CardTemplateDetailed" : "CardTemplateSimple", parent);
    // Switched off before any part is added, so a half-built card is not shown.
    card->SetActive(false);
    card->transform()->SetSizeDelta({kW, kH});
    auto* view = card->AddComponent<KVCardVisualMP>();
    view->cardStyle = style;

    engine::GameObject* front = Picture(card, "Front", {0, 0, kW, kH}, "card/blank", true)->gameObject();
    view->m_Front = front->transform();
    // The two corners mirror each other through the centre.
    const engine::Vector2 label{-kW / 2 + 24, kH / 2 - 22}, icon{-kW / 2 + 24, kH / 2 - 52};
    // On the 150 by 210 card the label sits at (-51, 83) and its icon at (-51, 53); the second
    // pair takes the negated values.
    view->m_Text0 = Label(front, "Label0", label, detailed);
    view->m_Icon0 = Picture(front, "Icon0", {icon.x, icon.y, 24, 24}, "");
    view->m_Text1 = Label(front, "Label1", {-label.x, -label.y}, detailed);
    view->m_Icon1 = Picture(front, "Icon1", {-icon.x, -icon.y, 24, 24}, "");
    view->m_Text1->transform()->SetLocalRotation(180);
    view->m_Icon1->transform()->SetLocalRotation(180);

    view->m_MiddleImage = Picture(front, "MiddleImage", {0, 0, 90, 120}, "");
    view->m_MiddleImageScale0 = {1, 1, 1};
    // Used when the middle shows the suit icon; a court picture takes the full scale above.
    view->m_MiddleImageScale1 = {0.75f, 0.75f, 1};
    view->m_MiddleImage2 = Picture(front, "Placeholder", {0, 0, kW - 16, kH - 16}, "card/placeholder");
    view->m_MiddleImage2->gameObject()->SetActive(false);

    // 94 by 176, which leaves 28 free at each side and 17 above and below.
    const Area grid{0, 0, kW - 56, kH - 34};
    engine::GameObject* pips = Child(front, "Pattern", grid);
    pips->SetActive(false);
    view->m_PatternParent = pips;
    for (int cell = 0; cell < KVCardVisualMP::kPipCells; ++cell) {
        const engine::Vector2 at = engine::render::SpriteBook::PipCell(cell);
        // Cells come as fractions with y running down: (0, 0) lands at (-47, 88), the top left,
        // and (0.5, 0.5) at the centre.
        view->m_PatternChildren[cell] = Picture(pips, "Pip" + std::to_string(cell),
                                                {(at.x - 0.5f) * grid.width, (0.5f - at.y) * grid.height, 26, 26}, "");
    }

    engine::Image* back = Picture(card, "Back", {0, 0, kW, kH}, "back/0", true);
    // Zero width hides the back while the front shows; a turn swaps the two widths.
    back->transform()->SetLocalScale({0, 1, 1});
    view->m_Back = back->transform();
    view->m_BackImages = back;

    engine::GameObject* overlay = Picture(card, "DisabledOverlay", {0, 0, kW, kH}, "card/shade", true)->gameObject();
    // SetDisabled looks this button up to attach its tap callback.
    overlay->AddComponent<engine::Button>();
    overlay->SetActive(false);
    view->m_DisabledOverlay = overlay;
    return card;
}

}  // namespace KorvelMP::KVCardTemplateMP
