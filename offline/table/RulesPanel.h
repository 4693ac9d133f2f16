#pragma once
// A rules card over the table; opened and closed as a common panel, deactivated once it has faded out.

#include <functional>

#include "app/ui/CommonPanel.h"

namespace Korvel {

class RulesPanel final : public CommonPanel {
public:
    void ShowPanel();
    void HidePanel(std::function<void()> hidden = {});
};

}  // namespace Korvel
