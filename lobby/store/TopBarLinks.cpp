/*
 * Redraws the lobby top bar's profile when the store closes or an avatar or frame is chosen,
 * through four subscriptions held from Start to OnDestroy.
 */
#include "lobby/store/TopBarLinks.h"

#include "lobby/LobbyTopManager.h"
#include "lobby/store/LobbyStoreBtn.h"
#include "lobby/store/PreviewPopup.h"
#include "lobby/store/ShopItems.h"

namespace ShopItem {

namespace {

// Looks the bar up at each call, so an event raised while there is no top bar does nothing.
void Refresh() {
    if (auto* top = LobbyTop::LobbyTopManager::Get()) top->SetProfile();
}

}  // namespace

void TopBarLinks::Start() {
    storeClosed_ = PopupUIHelper::LobbyStoreBtn::StoreCloseCallback.Add(&Refresh);
    avatarSelected_ = ShopProfileItem::AvatarSelectedCallback.Add([](int) { Refresh(); });
    avatarEquipped_ = PreviewPopup::AvatarEquipCallback.Add([](int) { Refresh(); });
    frameSelected_ = ShopFrameItem::FrameSelectedCallback.Add([](int) { Refresh(); });
}

// The events are static and outlive this object; handlers left behind would add up and refresh the
// bar several times per event after the next Start.
void TopBarLinks::OnDestroy() {
    PopupUIHelper::LobbyStoreBtn::StoreCloseCallback.Remove(storeClosed_);
    ShopProfileItem::AvatarSelectedCallback.Remove(avatarSelected_);
    PreviewPopup::AvatarEquipCallback.Remove(avatarEquipped_);
    ShopFrameItem::FrameSelectedCallback.Remove(frameSelected_);
}

}  // namespace ShopItem
