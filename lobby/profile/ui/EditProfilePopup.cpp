/*
 * Fills the rename form from stored data and passes the typed name to PlayerName::Save. A refused
 * name leaves the popup open for another try; a saved one is counted, announced through UpdateName
 * and closes it.
 */
#include "lobby/profile/ui/EditProfilePopup.h"

#include <string>

#include "app/ui/ToastNotification.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/shop/PopupManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/CounterRow.h"

namespace Profile {

namespace {

void Background(bool shown) {
    if (auto* popups = PopupSystem::PopupManager::Get()) popups->ShowBackground(shown);
}

}  // namespace

void EditProfilePopup::ShowPanel() {
    gameObject()->SetActive(true);
    Show();
    Background(true);
    if (pid) pid->SetText(VerdoCache::Pid());
    // Without a stored name the field shows "You", which has 3 characters and is refused if left
    // as it is.
    if (usernameInput) usernameInput->SetText(engine::PlayerPrefs::GetString("username", "You"));
    avatar.UpdateAvatarAndFrame();
}

void EditProfilePopup::OnUpdateBtnClick() {
    // Read before Save, which replaces the cached name that the counter reports as the previous
    // one.
    const std::string previous = VerdoCache::Username();
    const auto saved = PlayerName::Save(usernameInput ? usernameInput->text() : std::string());
    if (!saved) {
        if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show(PlayerName::kRefused, true, 2);
        return;
    }
    QZ::Count({.counter = "button", .kingdom = "edit_update", .phylum = previous, .classs = *saved});
    UpdateName.Raise();
    OnCloseBtnClick();
}

void EditProfilePopup::OnCloseBtnClick() {
    gameObject()->SetActive(false);
    Background(false);
}

}  // namespace Profile
