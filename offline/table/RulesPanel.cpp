/*
 * Opens and closes a rules card through the frame shared by the table's panels.
 */
#include "offline/table/RulesPanel.h"

#include "offline/table/PanelFrame.h"

namespace Korvel {

void RulesPanel::ShowPanel() {
    PanelFrame::Open(*this);
}

void RulesPanel::HidePanel(std::function<void()> hidden) {
    PanelFrame::Close(*this, std::move(hidden));
}

}  // namespace Korvel
