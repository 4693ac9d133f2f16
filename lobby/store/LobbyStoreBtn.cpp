/*
 * Leads the player from the lobby into the store and runs the highlight around the button. The
 * store is reached through the popup registry, with the dimming background raised before it and
 * lowered by the exit callback it is handed. The pulse is a pair of tweens that starts itself
 * again until CloseHighlight sets the stop flag.
 */
#include "lobby/store/LobbyStoreBtn.h"

#include "engine/core/Bind.h"
#include "engine/tween/Tweens.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/store/ShopPopup.h"
#include "sdk/session/UserManager.h"

namespace PopupUIHelper {

void LobbyStoreBtn::OpenStorePopup() {
    if (isHighlightOpen) CloseHighlight();
    auto* shop = PopupSystem::ShopOrbekServer::Get();
    if (shop && !QZ::UserManager::SharedController().IsOnlineLoggedIn()) shop->LoadDataWhenOffline();
    PopupSystem::PopupManager* popups = PopupSystem::PopupManager::Get();
    engine::GameObject* entry = popups ? popups->Popup(PopupSystem::Popup::Store) : nullptr;
    auto* store = entry ? entry->GetComponent<PopupSystem::ShopPopup>() : nullptr;
    // Tested before the background goes up, because only the store's exit callback takes it down
    // again.
    if (!store) return;
    popups->ShowBackground(true);
    store->ShowPanel(
        [] {
            // The registry is looked up again at closing time, and nothing of this button is
            // captured, so the callback does not depend on the button still existing.
            if (PopupSystem::PopupManager* registry = PopupSystem::PopupManager::Get()) registry->ShowBackground(false);
            StoreCloseCallback.Raise();
        },
        false);
}

void LobbyStoreBtn::OnCollectBtn() {
    CloseHighlight();
    OpenStorePopup();
}

void LobbyStoreBtn::CloseHighlight() {
    CancelInvoke("PlayAnimations");
    if (lobbyParent) transform()->SetParent(lobbyParent.get(), false);
    if (highlight) highlight->SetActive(false);
    // Read at the end of a whole pulse, so the button still shrinks back to `v1` instead of
    // stopping at an odd size.
    stopAnim = true;
    isHighlightOpen = false;
}

void LobbyStoreBtn::ShowAnim() {
    t = engine::tween::Scale(transform(), engine::Vector3{v2.x, v2.y, 1}, AnimTime).SetTarget(this).OnComplete([this] {
        t.Kill();
        t = engine::tween::Scale(transform(), engine::Vector3{v1.x, v1.y, 1}, AnimTime)
                .SetTarget(this)
                .OnComplete([this] {
                    if (!stopAnim) ShowAnim();
                });
    });
}

void LobbyStoreBtn::PlayAnimations() {
    if (controllers[0]) controllers[0]->Cry();
    if (controllers[1]) controllers[1]->Surprise();
}

// The tween's callbacks hold a raw `this` and would start the next pulse, so the chain is cut
// here.
void LobbyStoreBtn::OnDisable() {
    if (t.IsActive()) t.Kill();
}

}  // namespace PopupUIHelper
