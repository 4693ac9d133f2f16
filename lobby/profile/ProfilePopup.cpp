/*
 * Holds the chooser's state in plain fields and lets Refresh copy it to the scene. ShowPanel loads
 * the seat's look and the callbacks, the selection methods change the preview and note the kind
 * picked, and OnOkBtn passes the picks to the callbacks before closing. The store can cover the
 * chooser for a while; isPart2Opened then makes OnCloseBtn return to the chooser instead of ending
 * it.
 */
#include "lobby/profile/ProfilePopup.h"

#include <algorithm>

#include "engine/core/Bind.h"

#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "telemetry/stats/CounterRow.h"

namespace Profile {

namespace {

// Gives an empty text when there is no catalogue or no such frame, which Refresh takes as a reason
// to show the default frame.
std::string FramePicture(int frameId) {
    const ShopItem::ShopSpriteRef* catalogue = ShopItem::ShopSpriteRef::Get();
    const ShopItem::Picture* picture = catalogue ? catalogue->GetFrameByIndex(frameId) : nullptr;
    return picture ? *picture : std::string();
}

}  // namespace

void ProfilePopup::Refresh() {
    auto show = [](engine::GameObject* go, bool shown) {
        if (go) go->SetActive(shown);
    };
    show(view.get(), shown_);
    if (playerNameLabel) playerNameLabel->SetText(playerNameText);
    const bool framed = !previewFrame.empty();
    show(ProfileItem.get(), !isNewAvaterSelected);
    // An empty previewAvatar leaves the last sprite on the image; its group is hidden while an
    // animated character is previewed.
    if (prifileImg && !previewAvatar.empty()) prifileImg->sprite = previewAvatar;
    show(oldAvatarOldFrame.get(), !framed);
    show(animAvaterProfile.get(), isNewAvaterSelected);
    for (engine::Image* image : {oldAvatarNewFrame.get(), newAvatarNewFrameTop.get(), newAvatarNewFrameBottom.get()}) {
        if (!image) continue;
        image->gameObject()->SetActive(framed);
        if (framed) image->sprite = previewFrame;
    }
    // Runs on each Refresh while a character is previewed, so the callback has to bear repeated
    // calls with the same character.
    if (isNewAvaterSelected && showCharacter) showCharacter(selectedName);
    if (okayBtn) okayBtn->SetInteractable(okInteractable);
    show(closeBtn.get(), closeShown);
}

void ProfilePopup::Awake() {
    Instance.Claim(this);
}

void ProfilePopup::OnDestroy() {
    Instance.Release(this);
}

void ProfilePopup::ShowPanel(bool isNewAvater, const std::string& playerName, const std::string& avatarImage,
                             engine::Handle<engine::GameObject> animatedHolder, int character, int frameId,
                             SetAvatar setAvater, SetFrame setFrame, std::function<void()> open,
                             std::function<void()> close) {
    shown_ = true;
    if (view) view->SetActive(true);
    if (playShow) playShow();
    playerNameText = playerName;
    isNewAvaterSelected = isNewAvater;
    selectedName = character;
    previewFrame = FramePicture(frameId);
    previewAvatar = isNewAvater ? std::string() : avatarImage;
    if (animatedHolder) animatedHolder->SetActive(isNewAvater);
    _setAvater = std::move(setAvater);
    _setFrame = std::move(setFrame);
    _close = std::move(close);
    // Runs before the resets below, so changes that the opener's action makes to the buttons or
    // picks are overwritten.
    if (open) open();
    okInteractable = false;
    closeShown = true;
    selectedFrameIndex = -1;
    category.clear();
    Refresh();
    QZ::Count({.counter = "popup", .kingdom = "update_profile", .phylum = "show"});
}

void ProfilePopup::Picked(ShopCategory kind) {
    okInteractable = true;
    closeShown = false;
    // Each kind is listed once, at its first pick: avatar, frame, avatar leaves avatar then frame,
    // and OK applies the latest avatar first.
    if (std::find(category.begin(), category.end(), kind) == category.end()) category.push_back(kind);
    Refresh();
}

void ProfilePopup::OnPopupSelect(const std::string& picture, int id) {
    isNewAvaterSelected = false;
    previewAvatar = picture;
    newSprite = id;
    Picked(ShopCategory::Avatar);
}

void ProfilePopup::OnAnimatorPopupSelected(int character) {
    selectedName = character;
    isNewAvaterSelected = true;
    previewAvatar.clear();
    Picked(ShopCategory::Avatar);
}

void ProfilePopup::ChnageFrame(int frameId) {
    const std::string picture = FramePicture(frameId);
    if (picture.empty()) {
        selectedFrameIndex = -1;
        return;
    }
    previewFrame = picture;
    selectedFrameIndex = frameId;
    Picked(ShopCategory::Frame);
}

void ProfilePopup::ChangeShopItem(int /*id*/) {
    okInteractable = true;
    closeShown = false;
    Refresh();
}

void ProfilePopup::OnSelectBtn() {
    if (!openStore) return;  // only the store's screens open it with its mode and exit
    // Set before the store opens, because OnCloseBtn is the store's exit action and needs the flag
    // to bring the chooser back. The lines after a failed open undo it.
    isPart2Opened = true;
    shown_ = false;
    Refresh();
    if (openStore(engine::Bind(this, &ProfilePopup::OnCloseBtn))) return;
    isPart2Opened = false;
    shown_ = true;
    Refresh();
}

void ProfilePopup::OnOkBtn() {
    for (ShopCategory kind : category) {
        if (kind == ShopCategory::Frame && _setFrame) _setFrame(selectedFrameIndex);
        // Picture 12 is passed as (12, selectedName) and an animated character 3 as (-1, 3), so
        // the receiver must check the id before using the character.
        if (kind == ShopCategory::Avatar && _setAvater) _setAvater(isNewAvaterSelected ? -1 : newSprite, selectedName);
    }
    okInteractable = false;
    closeShown = true;
    OnCloseBtn();
    QZ::Count({.counter = "button",
               .kingdom = "update_profile_ok",
               .classs = AnimAvater::AvaterOfflineData::Instance().somethingChangeInStore ? "True" : "False"});
}

void ProfilePopup::OnCloseBtn() {
    if (isPart2Opened) {
        isPart2Opened = false;
        shown_ = true;
    } else {
        shown_ = false;
        // Only a real close runs the opener's action; a return from the store leaves it for later.
        if (_close) _close();
    }
    Refresh();
    QZ::Count({.counter = "popup", .kingdom = "update_profile", .phylum = "hide"});
}

}  // namespace Profile
