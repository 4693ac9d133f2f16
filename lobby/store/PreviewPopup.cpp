/*
 * Drives the preview in which an animated avatar is earned with rewarded videos and then equipped.
 * ShowPanel resets the popup for one avatar, and from then on a single button either plays a video
 * or equips, depending on `isEquipEnable`. The number of videos watched is kept by
 * ShopOrbekServer, so progress carries over between openings. Closing brings the store back unless
 * equipping has cleared `openStorePopupAfterCloseIt` first.
 */
#include "lobby/store/PreviewPopup.h"

#include <string>

#include "engine/core/Bind.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"
#include "telemetry/stats/CounterRow.h"

namespace ShopItem {

namespace {

constexpr const char* kReactions = "PlayAnimations";

}  // namespace

// A character beyond the end of the table costs 10 videos.
int PreviewPopup::AdsNeeded() const {
    const auto& needed = AnimAvater::AvaterOfflineData::Instance().AdsFroAnimAvatar;
    const auto name = static_cast<std::size_t>(selectedName);
    return name < needed.size() ? needed[name] : 10;
}

int PreviewPopup::AdsWatched() const {
    const auto* store = PopupSystem::ShopOrbekServer::Get();
    return store ? store->GetAdsUpdate(PopupSystem::ShopOrbekServer::Avatar, static_cast<int>(selectedName)) : 0;
}

void PreviewPopup::ShowPanel(AnimAvater::AnimAvaters name, AnimAvater::AnimAvaterScript* avatar) {
    gameObject()->SetActive(true);
    Show();
    // Must be set before the texts below are filled, since AdsNeeded and AdsWatched both read it.
    selectedName = name;
    _avatar = avatar;
    // Undoes the label swap that AdsComplete made if the avatar shown before was unlocked here.
    if (watchAdsText && !watchAdsText->activeSelf()) {
        watchAdsText->SetActive(true);
        if (equipText) equipText->SetActive(false);
    }
    isEquipEnable = false;
    openStorePopupAfterCloseIt = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        items[i]->SetAvater(name);
        // Fetched after SetAvater, so the reactions play on the controllers of the avatar now
        // shown.
        controllers[i] = items[i]->GetController();
    }
    const std::string needed = std::to_string(AdsNeeded());
    if (maxAdsText) maxAdsText->SetText("Watch " + needed + " Ads to unlock this avatar.");
    if (showedAdsText) showedAdsText->SetText(std::to_string(AdsWatched()) + "/" + needed);
    // Opening again without a close in between would otherwise leave two timers running the
    // reactions.
    CancelInvoke(kReactions);
    PlayAnimations();
    InvokeRepeating(kReactions, kReactionSeconds, kReactionSeconds, engine::Bind(this, &PreviewPopup::PlayAnimations));
    QZ::Count({.counter = "popup", .kingdom = "avatar_preview", .phylum = "show"});
}

// Slot 0 gets no reaction; the other five each play their own. Empty slots are skipped.
void PreviewPopup::PlayAnimations() {
    if (controllers[1]) controllers[1]->Laughing();
    if (controllers[2]) controllers[2]->Cry();
    if (controllers[3]) controllers[3]->Smile();
    if (controllers[4]) controllers[4]->Surprise();
    if (controllers[5]) controllers[5]->Angry();
}

void PreviewPopup::OnWatchBtnClick() {
    if (isEquipEnable)
        EquipFromPreview();
    else
        ShowAds();
}

void PreviewPopup::ShowAds() {
    // A video can end after this popup is gone; the handle then tests false and the result is
    // ignored.
    engine::Handle<PreviewPopup> self = this;
    ShowRewardedAd(
        [self] {
            if (!self) return;
            self->AdsComplete();
            QZ::Count({.counter = "ads",
                       .count = self->AdsWatched(),
                       .kingdom = "complete",
                       .classs = "store",
                       .family = "rewarded"});
        },
        [self] {
            if (!self) return;
            QZ::Count({.counter = "ads",
                       .count = self->AdsWatched(),
                       .kingdom = "failed",
                       .phylum = "skipped",
                       .classs = "store",
                       .family = "rewarded"});
        },
        [] { NoVideo(); });
    // Counts the tap itself, whatever becomes of the video.
    const std::string id = std::to_string(static_cast<int>(selectedName));
    QZ::Count({.counter = "button", .kingdom = "avatar_animation_watch_ads", .phylum = id + "_" + id});
}

// Adds the watched video first and reads the total back, so the text and the test both include it.
// For an avatar that needs 5, a total of 4 shows "4/5" and returns; a total of 5 shows "5/5",
// records the unlock and turns the button into an equip button.
void PreviewPopup::AdsComplete() {
    auto* store = PopupSystem::ShopOrbekServer::Get();
    if (!store) return;
    const int id = static_cast<int>(selectedName);
    store->SetAdsUpdateIncrease(PopupSystem::ShopOrbekServer::Avatar, id);
    const int count = AdsWatched();
    if (showedAdsText) showedAdsText->SetText(std::to_string(count) + "/" + std::to_string(AdsNeeded()));
    if (count < AdsNeeded()) return;
    store->SetUnlockUpdate(PopupSystem::ShopOrbekServer::Avatar, id);
    if (watchAdsText) watchAdsText->SetActive(false);
    if (equipText) equipText->SetActive(true);
    isEquipEnable = true;
    QZ::Count({.counter = "collectibles",
               .count = count,
               .kingdom = "avatar_animation_unlock_sucess",
               .phylum = std::to_string(id)});
}

// From the lobby the avatar is saved for seat 0 and announced through AvatarEquipCallback. In
// quick-update mode the avatar's own tap handler is called instead, which passes the choice to the
// table's chooser.
void PreviewPopup::EquipFromPreview() {
    if (!_avatar) return;
    // Read once at the top, so both tests below agree even if a handler called in between changes
    // the static flag.
    const bool quick = PopupSystem::ShopPopup::quickUpdateProfile;
    if (quick) {
        _avatar->OnClickAtUpdateProfile();
    } else {
        const int id = static_cast<int>(_avatar->GetName());
        if (auto* store = PopupSystem::ShopOrbekServer::Get())
            store->SetUsingItem(PopupSystem::ShopOrbekServer::Avatar, id, 0);
        if (auto* popups = PopupSystem::PopupManager::Get()) popups->ShowBackground(false);
        AvatarEquipCallback.Raise(static_cast<int>(selectedName));
    }
    // Has to be cleared before the close call, which would otherwise put the store back on screen.
    openStorePopupAfterCloseIt = false;
    OnCloseBtnClick();
    // At the table the store's opening ends here: its exit takes the player back to the chooser.
    if (quick) PopupSystem::ShopPopup::CloseShop();
}

void PreviewPopup::ShowStore(bool shown) const {
    if (auto* popups = PopupSystem::PopupManager::Get())
        if (engine::GameObject* store = popups->Popup(PopupSystem::Popup::Store)) store->SetActive(shown);
}

// Serves the close button and the end of equipping alike. The timer is cancelled so no reactions
// play on a hidden popup.
void PreviewPopup::OnCloseBtnClick() {
    CancelInvoke(kReactions);
    gameObject()->SetActive(false);
    if (openStorePopupAfterCloseIt) ShowStore(true);
    QZ::Count({.counter = "popup", .kingdom = "avatar_preview", .phylum = "hide"});
}

}  // namespace ShopItem
