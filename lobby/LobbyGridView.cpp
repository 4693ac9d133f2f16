/*
 * Places lobby tiles from the top down by index alone. Start runs UpdateGrid, which resets the
 * tile height to 300 and calls UpdatePositions over m_Elements, so that list must be filled
 * beforehand; an empty one lays out nothing. UpdateSize is a separate step that this path does not
 * run.
 */
#include "lobby/LobbyGridView.h"

#include "engine/core/GameObject.h"

namespace LOBBY {

namespace {

struct Role {
    engine::Vector2 min, max, pivot;
};

// Element i takes role (i + 1) mod 4: the left, middle and right tiles of a row, then its separator.
constexpr Role kRoles[4] = {
    {{0, 1}, {1, 1}, {0.5f, 1}},  // separator row, full width
    {{0, 1}, {0, 1}, {0, 1}},     // left tile
    {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {{1, 1}, {1, 1}, {1, 1}},
};

}  // namespace

void LobbyGridView::FetchElements() {
    m_Elements.clear();
    engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) m_Elements.emplace_back(self->GetChild(i));
}

void LobbyGridView::UpdateGrid() {
    tileSize = 300;
    UpdatePositions();
}

void LobbyGridView::UpdateSize() {
    for (auto& element : m_Elements)
        if (element) element->SetLocalScale({m_ButtonScaling.x, m_ButtonScaling.y, 0});
}

void LobbyGridView::UpdatePositions() {
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        engine::Transform* element = m_Elements[i].get();
        if (!element) continue;
        const Role& role = kRoles[(i + 1) % 4];
        element->SetAnchors(role.min, role.max);
        element->SetPivot(role.pivot);
        element->SetAnchoredPosition({0, 0});
    }
    // The offset advances even past a missing element, so its slot stays empty. With margin 20,
    // spacing 10, separator 4 and tile 300, the first row sits at -20, its separator at -330 and
    // the next row at -344.
    float y = -m_Margin;
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        engine::Transform* element = m_Elements[i].get();
        const std::size_t role = (i + 1) % 4;
        if (role == 0) y -= tileSize + m_SpacingV;
        if (role == 1 && i > 0) y -= m_SeparatorHeight + m_SpacingV;
        const float x = role == 1 ? m_Margin : role == 3 ? -m_Margin : 0;
        if (element) element->SetAnchoredPosition({x, y});
    }
}

}  // namespace LOBBY
