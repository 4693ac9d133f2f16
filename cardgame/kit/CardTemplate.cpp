/*
 * Assembles one card view as a tree of objects: a face holding the corner marks, centre picture,
 * joker picture and pip cells, then a back and a disabled overlay beside it. Make drives the work,
 * calling the small helpers for each part and storing the results in the CardVisual fields that
 * its Init, Flip and SetDisabled later use. Suit-dependent images are left with empty sprites,
 * because suit and rank only arrive with Init.
 */
#include "cardgame/kit/CardTemplate.h"

#include <string>

#include "cardgame/kit/CardVisual.h"
#include "engine/render/SpriteBook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ZUNDRA_KIT::CardTemplate {

namespace {

engine::GameObject* Part(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                         engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetSizeDelta(size);
    go->transform()->SetAnchoredPosition(at);
    return go;
}

// Raycasts are off unless asked for, so of the images only the face, back and shade request
// pointer input, not the marks drawn on the face.
engine::Image* AddImage(const std::string& name, engine::GameObject* parent, engine::Vector2 at, engine::Vector2 size,
                        const std::string& sprite, bool raycast = false) {
    auto* image = Part(name, parent, at, size)->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->preserveAspect = true;
    image->raycastTarget = raycast;
    return image;
}

engine::Text* AddRank(const std::string& name, engine::GameObject* parent, engine::Vector2 at, bool bold) {
    auto* text = Part(name, parent, at, {44, 40})->AddComponent<engine::Text>();
    text->fontSize = 34;
    text->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    text->raycastTarget = false;
    return text;
}

}  // namespace

engine::GameObject* Make(int index, engine::Transform* parent) {
    constexpr float w = kWidth, h = kHeight;
    engine::GameObject* card = engine::GameObject::Create("CardTemplate" + std::to_string(index), parent);
    card->SetActive(false);
    card->transform()->SetSizeDelta({w, h});
    auto* view = card->AddComponent<CardVisual>();

    engine::GameObject* front = AddImage("Front", card, {0, 0}, {w, h}, "card/blank", true)->gameObject();
    view->m_Front = front->transform();
    const bool bold = index == 1;
    // With a 150 by 210 card the first rank sits at (-51, 83) and its mark at (-51, 53); the
    // second pair takes the negated positions and a half turn, so the card reads the same upside
    // down.
    view->m_Text0 = AddRank("Text0", front, {-w / 2 + 24, h / 2 - 22}, bold);
    view->m_Icon0 = AddImage("Icon0", front, {-w / 2 + 24, h / 2 - 52}, {24, 24}, "");
    view->m_Text1 = AddRank("Text1", front, {w / 2 - 24, -h / 2 + 22}, bold);
    view->m_Text1->transform()->SetLocalRotation(180);
    view->m_Icon1 = AddImage("Icon1", front, {w / 2 - 24, -h / 2 + 52}, {24, 24}, "");
    view->m_Icon1->transform()->SetLocalRotation(180);
    view->m_MiddleImage = AddImage("Middle", front, {0, 0}, {90, 120}, "");
    // Init picks between these two scales: the first for a supplied centre picture, the second for
    // a suit mark shown in its place.
    view->m_MiddleImageScale0 = {1, 1, 1};
    view->m_MiddleImageScale1 = {0.8f, 0.8f, 1};
    view->m_MiddleImage2 = AddImage("Joker", front, {0, 0}, {w - 20, h - 20}, "card/placeholder");
    view->m_MiddleImage2->gameObject()->SetActive(false);

    // Pip cells inside the frame the corner marks leave free.
    engine::GameObject* pips = Part("Pattern", front, {0, 0}, {w - 50, h - 30});
    view->m_PatternParent = pips;
    for (int i = 0; i < CardVisual::kPipCells; ++i) {
        const engine::Vector2 cell = engine::render::SpriteBook::PipCell(i);
        // Cell coordinates are fractions with y growing downward, hence the swapped subtraction: a
        // cell at (0.5, 0.25) lands at (0, 45) in the 100 by 180 pip area.
        const engine::Vector2 at{(cell.x - 0.5f) * (w - 50), (0.5f - cell.y) * (h - 30)};
        view->m_PatternChildren[i] = AddImage("Pip" + std::to_string(i), pips, at, {28, 28}, "");
    }

    engine::Image* back = AddImage("Back", card, {0, 0}, {w, h}, "back/0", true);
    // Zero width hides the back, the same way Flip hides a side, so the template starts face up.
    back->transform()->SetLocalScale({0, 1, 1});
    view->m_Back = back->transform();
    view->m_BackImage = back;

    engine::Image* shade = AddImage("Disabled", card, {0, 0}, {w, h}, "card/shade", true);
    // SetDisabled looks this Button up on the overlay to attach its click callback.
    shade->gameObject()->AddComponent<engine::Button>();
    shade->gameObject()->SetActive(false);
    view->m_DisabledOverlay = shade->gameObject();
    return card;
}

}  // namespace ZUNDRA_KIT::CardTemplate
