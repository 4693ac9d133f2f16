// The settings of the table: the round settings button under our team's marker and the settings panel over the
// table; its restart restarts at once, its rules open the screen controller's card for the mode.

#include "app/table/BasicSettingsPanel.h"
#include "app/ui/ButtonSound.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "offline/table/KorvelUIManager.h"
#include "scenes/OfflineTableParts.h"

namespace scenes {

using namespace table;
using namespace Korvel::UiBuild;
using Korvel::KorvelUIManager;

void BuildTableSettings(TableParts& parts) {
    Korvel::BasicSettingsPanel* panel = Korvel::BasicSettingsPanel::Build(parts.overlay->transform());
    engine::Handle<KorvelUIManager> screen = parts.ui;
    parts.ui->SettingsPanel = panel;
    panel->onRules = [screen] {
        if (screen) screen->ShowAppropriateRules();
    };

    // Under our team's marker, whose cards reach down to y 598, and above the trump slot, which ends at y 490.
    GameObject* gear = Box("SettingsButton", parts.table, {100, 100}, {-460, 545});
    Paint(gear, kShade, "ui/circle");
    Paint(Box("Icon", gear, {64, 64}), kGold, "icon/settings")->raycastTarget = false;
    gear->AddComponent<engine::Button>()->onClick.AddListener([screen] {
        if (screen) screen->ShowSettings();
    });
    gear->AddComponent<Korvel::ButtonSound>();
}

}  // namespace scenes
