/*
 * Looks popups up by kind in the registry and passes the request to the component found there. A
 * failed lookup is reported as false, so callers can tell that nothing was opened.
 */
#include "lobby/profile/ui/ProfilePopups.h"

#include "lobby/profile/ui/EditProfilePopup.h"
#include "lobby/profile/ui/ProfileInfoPopup.h"
#include "lobby/shop/PopupManager.h"

namespace Profile {

namespace {

template <class T>
T* Registered(PopupSystem::Popup kind) {
    auto* popups = PopupSystem::PopupManager::Get();
    engine::GameObject* popup = popups ? popups->Popup(kind) : nullptr;
    return popup ? popup->GetComponent<T>() : nullptr;
}

}  // namespace

bool ProfilePopups::OpenProfile(std::function<void()> profileTab, std::function<void()> close) {
    auto* popup = Registered<ProfileInfoPopup>(PopupSystem::Popup::PlayerProfile);
    if (!popup) return false;
    popup->ShowPanel(std::move(profileTab), std::move(close));
    // True means the popup was found, even if ShowPanel only showed its no-network toast.
    return true;
}

bool ProfilePopups::Rename() {
    auto* rename = Registered<EditProfilePopup>(PopupSystem::Popup::EditProfile);
    auto* profile = Registered<ProfileInfoPopup>(PopupSystem::Popup::PlayerProfile);
    if (!rename || !profile) return false;
    // Both lookups come before this, since closing hides the shared background and runs the close
    // callback.
    profile->OnCloseBtnClick();
    rename->ShowPanel();
    return true;
}

void ProfilePopups::InstallShared() {
    static ProfilePopups shared;
    IProfilePopups::Install(&shared);
}

}  // namespace Profile
