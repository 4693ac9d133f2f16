#include "lobby/store/LobbyStoreBtn.h"

#include "engine/core/GameObject.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/store/ShopPopup.h"
#include "sdk/session/UserManager.h"

namespace PopupUIHelper {

void LobbyStoreBtn::OpenStorePopup() {
    auto* shop = PopupSystem::ShopOrbekServer::Get();
    if (shop && !QZ::UserManager::SharedController().IsOnlineLoggedIn()) shop->LoadDataWhenOffline();
    PopupSystem::PopupManager* popups = PopupSystem::PopupManager::Get();
    engine::GameObject* entry = popups ? popups->Popup(PopupSystem::Popup::Store) : nullptr;
    auto* store = entry ? entry->GetComponent<PopupSystem::ShopPopup>() : nullptr;
    if (!store) return;
    popups->ShowBackground(true);
    store->ShowPanel(
        [] {
            if (PopupSystem::PopupManager* registry = PopupSystem::PopupManager::Get()) registry->ShowBackground(false);
            StoreCloseCallback.Raise();
        },
        false);
}

}  // namespace PopupUIHelper
