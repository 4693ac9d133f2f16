/*
 * Connects the store's choices to the table's avatar and frame chooser for as long as this
 * component lives. Picks flow in through three event subscriptions and one static tap slot, and
 * the chooser is looked up afresh at each pick, so a pick made without one is dropped. Requests
 * flow back through static function slots on the chooser's class, which show a character, fade in
 * the window or open the store. Start fills the slots and OnDestroy empties them.
 */
#include "lobby/store/ChooserLinks.h"

#include "app/table/AnimAvaterScript.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/GameBackgroundEvents.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"

namespace ShopItem {

namespace {

Profile::ProfilePopup* Chooser() {
    return Profile::ProfilePopup::Instance.get();
}

}  // namespace

void ChooserLinks::Start() {
    AnimAvater::AnimAvaterScript::ClickAtUpdateProfile = [](AnimAvater::AnimAvaters character) {
        if (auto* chooser = Chooser()) chooser->OnAnimatorPopupSelected(static_cast<int>(character));
    };
    frame_ = ShopFrameItem::FrameSelectedCallback.Add([](int id) {
        if (auto* chooser = Chooser()) chooser->ChnageFrame(id);
    });
    background_ = GameBackgroundEvents::OnGameBGChange.Add([](int id) {
        if (auto* chooser = Chooser()) chooser->ChangeShopItem(id);
    });
    // The flag separates card backs from card faces, but the chooser receives the bare id for
    // both, just as it does for backgrounds.
    card_ = ShopCardItem::OnCardChange.Add([](int id, bool) {
        if (auto* chooser = Chooser()) chooser->ChangeShopItem(id);
    });
    // The closure copies the preview handle instead of capturing this component. A character that
    // is already shown with a controller is left alone, so asking for it twice does not set it
    // again.
    Profile::ProfilePopup::showCharacter = [view = preview](int character) {
        if (view && (!view->GetController() || static_cast<int>(view->GetName()) != character))
            view->SetAvater(static_cast<AnimAvater::AnimAvaters>(character));
    };
    Profile::ProfilePopup::playShow = [window = panel] {
        if (window) window->Show();
    };
    // Returns false when the registry, its store entry or the entry's ShopPopup is absent; `exit`
    // is then dropped without being called.
    Profile::ProfilePopup::openStore = [](std::function<void()> exit) {
        // The registry's entry: a store that has never been on screen has not registered itself yet.
        auto* popups = PopupSystem::PopupManager::Get();
        engine::GameObject* entry = popups ? popups->Popup(PopupSystem::Popup::Store) : nullptr;
        auto* store = entry ? entry->GetComponent<PopupSystem::ShopPopup>() : nullptr;
        if (!store) return false;
        store->ShowPanel(std::move(exit), true);
        return true;
    };
}

// The slots are static and would outlive this component, so they are emptied by hand along with
// the subscriptions.
void ChooserLinks::OnDestroy() {
    ShopFrameItem::FrameSelectedCallback.Remove(frame_);
    GameBackgroundEvents::OnGameBGChange.Remove(background_);
    ShopCardItem::OnCardChange.Remove(card_);
    AnimAvater::AnimAvaterScript::ClickAtUpdateProfile = nullptr;
    Profile::ProfilePopup::openStore = nullptr;
    Profile::ProfilePopup::showCharacter = nullptr;
    Profile::ProfilePopup::playShow = nullptr;
}

}  // namespace ShopItem
