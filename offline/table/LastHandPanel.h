#pragma once
// The last trick over the table. Build(parent) once; SetPanel(cards) shows card k in slot k (seat k; a null
// entry leaves its slot empty) and opens the panel; its close button, or HidePanel(), closes it.

#include <span>
#include <vector>

#include "app/ui/CommonPanel.h"
#include "cardgame/kit/CardVisual.h"
#include "cardgame/kit/ICard.h"
#include "engine/core/Handle.h"

namespace Korvel {

class LastHandPanel final : public CommonPanel {
public:
    /// The panel over `parent`, inactive, with four card views in a row.
    static LastHandPanel* Build(engine::Transform* parent);

    /// One view per card of a trick.
    std::vector<engine::Handle<ZUNDRA_KIT::CardVisual>> pCardsPos;

    void SetPanel(std::span<const ZUNDRA_KIT::CardRef> cards);
    /// Counts the close and closes the panel; the panel is inactive once it has faded out.
    void HidePanel();
};

}  // namespace Korvel
