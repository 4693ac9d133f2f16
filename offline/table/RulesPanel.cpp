#include "offline/table/RulesPanel.h"

#include "engine/core/GameObject.h"

namespace Korvel {

void RulesPanel::ShowPanel() {
    gameObject()->SetActive(true);
    Show();
}

void RulesPanel::HidePanel(std::function<void()> hidden) {
    engine::Handle<RulesPanel> self(this);
    Hide([self, hidden = std::move(hidden)] {
        if (self) self->gameObject()->SetActive(false);
        if (hidden) hidden();
    });
}

}  // namespace Korvel
