#pragma once
// A rules card over the table. Open: ShowPanel(); close: HidePanel(), or HidePanel(then) to run `then` once the
// card has faded out; the card is deactivated then. Opened by the table's and the settings panel's rules buttons.

#include <functional>

#include "app/ui/CommonPanel.h"

namespace Korvel {

class RulesPanel final : public CommonPanel {
public:
    void ShowPanel();
    void HidePanel(std::function<void()> hidden = {});
};

}  // namespace Korvel
