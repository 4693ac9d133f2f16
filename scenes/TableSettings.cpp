// The settings of the table: the round settings button under the exit button and the settings panel over the
// table; its restart restarts at once, its rules open the screen controller's card for the mode.

#include "app/table/BasicSettingsPanel.h"
#include "offline/table/KorvelUIManager.h"
#include "scenes/OfflineTableParts.h"

namespace scenes {

using namespace table;
using Korvel::KorvelUIManager;

void BuildTableSettings(TableParts& parts) {
    Korvel::BasicSettingsPanel* panel = Korvel::BasicSettingsPanel::Build(parts.overlay->transform());
    engine::Handle<KorvelUIManager> screen = parts.ui;
    parts.ui->SettingsPanel = panel;
    panel->onRules = [screen] {
        if (screen) screen->ShowAppropriateRules();
    };

    GameObject* gear = Layout::Rect("SettingsButton", parts.table, {110, 110}, {-460, 650});
    Layout::Fill(gear, kShade, "ui/circle");
    Layout::Fill(Layout::Rect("Icon", gear, {70, 70}), kGold, "icon/settings")->raycastTarget = false;
    gear->AddComponent<engine::Button>()->onClick.AddListener([screen] {
        if (screen) screen->ShowSettings();
    });
    gear->AddComponent<Korvel::ButtonSound>();
}

}  // namespace scenes
