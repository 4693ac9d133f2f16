/*
 * Drives the three tabs through one path: a click handler calls Open, which switches the header
 * and view, refreshes the view's content and counts the click. The open tab's number guards that
 * path, and closing resets it so that the next ShowPanel loads the profile tab afresh.
 */
#include "lobby/profile/ui/ProfileInfoPopup.h"

#include "app/ui/ToastNotification.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "platform/device/Device.h"
#include "telemetry/stats/CounterRow.h"

namespace Profile {

namespace {

void Background(bool shown) {
    if (auto* popups = PopupSystem::PopupManager::Get()) popups->ShowBackground(shown);
}

void SetShown(engine::GameObject* object, bool shown) {
    // An object already in the wanted state is left alone, so no needless activation change is
    // made.
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void ProfileInfoPopup::ShowPanel(std::function<void()> profileTab, std::function<void()> close) {
    if (!platform::Device::IsNetworkAvailable()) {
        if (auto* toast = Korvel::ToastNotification::instance.get())
            toast->Show(AnimAvater::AvaterOfflineData::noInternet, true, 2);
        return;
    }
    gameObject()->SetActive(true);
    Show();
    Background(true);
    OnProfileClick();
    onProfileTab = std::move(profileTab);
    closeCallback = std::move(close);
}

template <class View>
void ProfileInfoPopup::Open(int tab, View* view, const char* kingdom) {
    // Clicking the open tab again neither reloads its view nor counts another click.
    if (currentItem == tab) return;
    SelectCategory(2 * tab);
    ShowItem(tab);
    if (view) view->StartIt();
    currentItem = tab;
    QZ::Count({.counter = "button", .kingdom = kingdom});
}

void ProfileInfoPopup::OnProfileClick() {
    Open(0, profile.get(), "profile");
}

void ProfileInfoPopup::OnStatisticsClick() {
    Open(1, statistics.get(), "profile_statistics");
}

void ProfileInfoPopup::OnCollectablesClick() {
    Open(2, collectablels.get(), "profile_collectibles");
}

void ProfileInfoPopup::SelectCategory(int index) {
    // Steps over whole pairs only; an unpaired last header is left alone. For index 2, objects 2
    // and 1 are shown and 3 and 0 hidden, as far as they exist.
    for (int i = 0; i <= maxBtnIndex && i + 1 < static_cast<int>(topButtons.size()); i += 2) {
        SetShown(topButtons[static_cast<std::size_t>(i)].get(), i == index);
        SetShown(topButtons[static_cast<std::size_t>(i) + 1].get(), i != index);
    }
}

void ProfileInfoPopup::ShowItem(int index) {
    for (std::size_t i = 0; i < viewItems.size(); ++i) SetShown(viewItems[i].get(), static_cast<int>(i) == index);
}

void ProfileInfoPopup::OnCloseBtnClick() {
    currentItem = -1;
    gameObject()->SetActive(false);
    Background(false);
    // Runs last, when the popup and its background are already hidden.
    if (closeCallback) closeCallback();
}

}  // namespace Profile
