#pragma once
// Lobby tiles in rows of three hanging from the top, each row followed by a full-width separator; and the two
// components the mode cards carry as plain data.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace LOBBY {

class LobbyGridView final : public engine::Behaviour {
public:
    /// The direct children laid out, in hierarchy order.
    std::vector<engine::Handle<engine::Transform>> m_Elements;
    engine::Vector2 m_ButtonScaling{1, 1};
    float m_SpacingV = 0;
    float m_Margin = 0;
    float m_SeparatorHeight = 0;
    float m_ButtonSize = 300;
    float tileSize = 300;

    void FetchElements();
    void UpdateGrid();
    void UpdateSize();
    void UpdatePositions();

protected:
    void Start() override { UpdateGrid(); }
};

/// The parts of one mode card.
class GameModes final : public engine::Behaviour {
public:
    engine::Handle<engine::CanvasGroup> CG;
    engine::Handle<engine::Button> PlayButton;
    engine::Handle<engine::Text> Title;
    engine::Handle<engine::Text> Msg;
};

class InfiniteScroll final : public engine::Behaviour {};

}  // namespace LOBBY
