/*
 * Implements the store's rows for backgrounds, cards, frames and avatars. The shared base picks
 * which of four buttons a row shows and runs the steps of watching and equipping, while each kind
 * supplies its records, price in ads, picture and way of applying a choice. Rows refresh at Start
 * and at each store opening. A finished ad is recorded in ShopOrbekServer and the row is then
 * redrawn. Equipping moves the "using" mark from the previous row to the new one, then applies the
 * item to the player's seat or, in quick-update mode, passes it to the table's chooser.
 */
#include "lobby/store/ShopItems.h"

#include <algorithm>

#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "app/ui/ToastNotification.h"
#include "cardgame/kit/GameManager.h"
#include "engine/core/Bind.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/EventData.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "lobby/store/PreviewPopup.h"
#include "lobby/store/ShopPopup.h"
#include "telemetry/stats/CounterRow.h"

namespace ShopItem {

namespace {

using AnimAvater::AvaterOfflineData;
using PopupSystem::ShopOfflineData;
using PopupSystem::ShopOrbekServer;

AvaterOfflineData& Looks() {
    return AvaterOfflineData::Instance();
}

bool Holds(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Yields the fallback when the list is too short for the seat: a list of two entries asked for
// seat 3 gives the fallback, not a read past the end.
int SeatEntry(const std::vector<int>& list, int seat, int fallback) {
    return seat >= 0 && seat < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(seat)] : fallback;
}

std::string Twice(int id) {
    return std::to_string(id) + "_" + std::to_string(id);
}

void Toast(const std::string& text, float seconds) {
    if (auto* toast = Korvel::ToastNotification::instance.get()) toast->Show(text, true, seconds);
}

void Change(const std::string& kingdom, int previous, int id) {
    QZ::Count({.counter = "collectibles",
               .kingdom = kingdom,
               .phylum = std::to_string(previous),
               .classs = std::to_string(id)});
}

// Keeps the picture already on the image when the catalogue has none for the index.
void ShowOn(engine::Image* image, const Picture* picture) {
    if (image && picture) image->sprite = *picture;
}

}  // namespace

// Exactly one path is taken: without an ad manager `unavailable` runs at once, before this
// returns, and otherwise all three callbacks go to the manager. They may run much later, so
// callers capture handles to themselves and not raw pointers.
void ShowRewardedAd(std::function<void()> complete, std::function<void()> cancel, std::function<void()> unavailable) {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    StandaloneFeatures::AdManager* ads = hub ? hub->AdManager.get() : nullptr;
    if (!ads) {
        unavailable();
        return;
    }
    ads->ShowRewardedAd(std::move(complete), std::move(cancel), unavailable);
}

void NoVideo() {
    Toast(AvaterOfflineData::noAdsMessage, 2);
    QZ::Count({.counter = "ads",
               .count = 0,
               .kingdom = "failed",
               .phylum = "don't load",
               .classs = "store",
               .family = "rewarded"});
}

// The picture-avatar tile.

void ProfilePopupItem::SetAvatar(int id) {
    // Picture avatars are numbered from OldAvatarRange, so subtracting it gives the catalogue
    // index: OldAvatarRange + 2 is picture 2. Ids below the range become negative and find no
    // picture.
    const auto* catalogue = ShopSpriteRef::Get();
    const Picture* picture =
        catalogue ? catalogue->GetSpriteAvatarByIndex(id - AvaterOfflineData::OldAvatarRange) : nullptr;
    // An id without a picture becomes the first picture avatar, in both index and image, so a
    // later tap selects what the tile shows.
    index = picture ? id : AvaterOfflineData::OldAvatarRange;
    if (!picture && catalogue) picture = catalogue->GetSpriteAvatarByIndex(0);
    ShowOn(img.get(), picture);
}

void ProfilePopupItem::OnItemClick() {
    if (auto* chooser = Profile::ProfilePopup::Instance.get()) chooser->OnPopupSelect(img ? img->sprite : "", index);
}

// The family.

int ShopItemRow::EditedSeat() {
    // In quick-update mode rows describe the seat being edited at the table; from the lobby they
    // describe the player's own seat, 0.
    return PopupSystem::ShopPopup::quickUpdateProfile ? Looks().editProfileIndex : 0;
}

// Draws the row right away, then again at each opening, because ownership, ad counts and the
// edited seat can change in between.
void ShopItemRow::Start() {
    StartItem();
    shopOpen_ = PopupSystem::ShopPopup::OnShopOpen.Add(engine::Bind(this, &ShopItemRow::StartItem));
}

// The event belongs to the popup's class and outlives the row, so a subscription left behind would
// call a destroyed row.
void ShopItemRow::OnDestroy() {
    PopupSystem::ShopPopup::OnShopOpen.Remove(shopOpen_);
}

// `currentBtn` is the row's own offer and is passed in unchanged each time; ShowBtn puts the state
// it arrives at in `usingBtn`.
void ShopItemRow::StartItem() {
    ShowPicture();
    const auto* store = ShopOrbekServer::Get();
    const int id = ItemId();
    ShowBtn(currentBtn, id, kPrice, store ? store->GetAdsUpdate(TypeText(), id) : 0, TotalAds());
}

void ShopItemRow::SetShown(ShopItemBtn button, bool shown) {
    if (auto& b = buttons[static_cast<std::size_t>(button)]) b->SetActive(shown);
}

// Being in use wins over being owned, and both win over the row's offer. For an unowned item
// priced at 5 ads, 3 watched shows the watch button with "3/5", while 5 watched shows the equip
// button.
void ShopItemRow::ShowBtn(ShopItemBtn item, int id, int coin, int shownAds, int totalAds) {
    for (int b = 0; b < 4; ++b) SetShown(static_cast<ShopItemBtn>(b), false);  // exactly one is shown
    usingBtn = item;
    if (InUse(id)) {
        usingBtn = ShopItemBtn::Using;
        // Registers this row as the current one, so that equipping another row can find it and
        // turn it back. The previous holder is not needed here.
        TakeUsing();
    } else if (Owned(id)) {
        usingBtn = ShopItemBtn::Equip;
    } else {
        if (item == ShopItemBtn::Buy && coinText) coinText->SetText(std::to_string(coin));
        if (item == ShopItemBtn::WatchAds) {
            if (shownAds < totalAds) {
                if (adsText) adsText->SetText(std::to_string(shownAds) + "/" + std::to_string(totalAds));
            } else {
                usingBtn = ShopItemBtn::Equip;  // enough ads: on offer before the next load owns it
            }
        }
        NeitherUsedNorOwned();
    }
    SetShown(usingBtn, true);
}

// Changes the buttons alone; the records are updated by the row that takes over.
void ShopItemRow::UsingToEquip() {
    SetShown(ShopItemBtn::Equip, true);
    SetShown(ShopItemBtn::Using, false);
    usingBtn = ShopItemBtn::Equip;
}

void ShopItemRow::OnUsingBtnClick() {
    Toast("Already Equipped!", 1.4f);
}

std::string ShopItemRow::AdPhylum() const {
    return Twice(ItemId());
}

int ShopItemRow::CompleteCount() const {
    const auto* store = ShopOrbekServer::Get();
    return store ? store->GetAdsUpdate(TypeText(), ItemId()) : 0;
}

void ShopItemRow::OnWatchAdsClick() {
    // Set on the tap, so it stays true even if the ad is skipped or unavailable.
    Looks().somethingChangeInStore = true;
    engine::Handle<ShopItemRow> self = this;
    ShowRewardedAd(
        [self] {
            if (self) self->AdCompleted();
        },
        [self] {
            if (!self) return;
            QZ::Count({.counter = "ads",
                       .count = self->CancelCount(),
                       .kingdom = "failed",
                       .phylum = "skipped",
                       .classs = "store",
                       .family = "rewarded"});
        },
        [] { NoVideo(); });
    QZ::Count({.counter = "button", .kingdom = WatchKingdom(), .phylum = AdPhylum()});
}

// The count is read back after the increase, so it includes the ad just seen. The unlock is
// recorded before ShowBtn, which checks ownership first; at the full count an ad-priced row offers
// Equip even if the unlock list does not hold the id yet.
void ShopItemRow::AdCompleted() {
    auto* store = ShopOrbekServer::Get();
    if (!store) return;
    const int id = ItemId();
    store->SetAdsUpdateIncrease(TypeText(), id);
    const int count = store->GetAdsUpdate(TypeText(), id);
    if (count >= TotalAds()) {
        store->SetUnlockUpdate(TypeText(), id);
        QZ::Count(
            {.counter = "collectibles", .count = count, .kingdom = UnlockKingdom(), .phylum = std::to_string(id)});
    }
    ShowBtn(currentBtn, id, kPrice, count, TotalAds());
    CountAdComplete(count);
}

void ShopItemRow::CountAdComplete(int count) {
    QZ::Count({.counter = "ads", .count = count, .kingdom = "complete", .classs = "store", .family = "rewarded"});
}

// Swaps the buttons first, takes the mark from the previous row, then lets Apply save or forward
// the choice and name the report's fields.
void ShopItemRow::Equip() {
    SetShown(ShopItemBtn::Equip, false);
    SetShown(ShopItemBtn::Using, true);
    usingBtn = ShopItemBtn::Using;
    Looks().somethingChangeInStore = true;
    // ShowBtn may already have registered this very row; without the second test it would turn
    // itself back to Equip.
    if (ShopItemRow* previous = TakeUsing(); previous && previous != this) previous->UsingToEquip();
    // Taken before Apply, so the report keeps the mode of the tap even if a handler that Apply
    // runs changes it.
    const bool quick = PopupSystem::ShopPopup::quickUpdateProfile;
    const auto [kingdom, phylum] = Apply(ItemId());
    const auto* game = ZUNDRA_KIT::GameManager::instance.get();
    // The edited seat is not range-checked where it is read, so it is clamped to 0..3 below before
    // it indexes `parents`.
    const int seat = EditedSeat();
    QZ::Count({.counter = "button",
               .kingdom = kingdom,
               .phylum = phylum,
               .classs = quick ? "in_game" : "lobby",
               .family = quick ? Looks().parents[static_cast<std::size_t>(std::clamp(seat, 0, 3))] : "PlayerBottom",
               .genus = quick && game ? game->MATCHID : std::string()});
}

// Backgrounds.

bool GameBackgroundItem::InUse(int id) const {
    // The background is one value for the whole table, so the edited seat plays no part, unlike
    // frames and avatars.
    return ShopOfflineData::Get().currentBackground == id;
}

bool GameBackgroundItem::Owned(int id) const {
    return Holds(ShopOfflineData::Get().BackgroundUnlocks, id);
}

int GameBackgroundItem::TotalAds() const {
    return ShopOfflineData::GameBackgroundMax;
}

void GameBackgroundItem::ShowPicture() {
    if (const auto* catalogue = ShopSpriteRef::Get())
        ShowOn(backgroundImg.get(), catalogue->GetGameBackgroundByIndex(myIndex));
}

// Puts this row in the slot shared by the background rows and returns the former holder, or null
// if there was none; Equip relies on that to find the row to turn back.
ShopItemRow* GameBackgroundItem::TakeUsing() {
    ShopItemRow* previous = usingItem.get();
    usingItem = this;
    return previous;
}

// The change is reported before the record is overwritten, because the report needs the old id:
// going from 2 to 5 sends "2" and "5". Quick-update mode raises the event in addition to saving,
// so a background chosen at the table is stored for seat 0 too.
std::pair<std::string, std::string> GameBackgroundItem::Apply(int id) {
    auto& shop = ShopOfflineData::Get();
    Change("background_change", shop.currentBackground, id);
    if (PopupSystem::ShopPopup::quickUpdateProfile) GameBackgroundItem::OnGameBGChange.Raise(id);
    shop.currentBackground = id;
    if (auto* store = ShopOrbekServer::Get()) store->SetUsingItem(ShopOrbekServer::Background, id, 0);
    return {"background_use", Twice(id)};
}

namespace {

// Returns before touching the store when no preview can be found, so the player is not left with
// neither popup on screen. A missing image opens the preview with an empty picture name.
void OpenSpritePreview(engine::Image* image, const std::string& kingdom, const std::string& row, int id) {
    auto* popups = PopupSystem::PopupManager::Get();
    engine::GameObject* preview = popups ? popups->Popup(PopupSystem::Popup::SpritePreview) : nullptr;
    auto* popup = preview ? preview->GetComponent<PopupSystem::SpritePreviewPopup>() : nullptr;
    if (!popup) return;
    popup->ShowPanel(image ? image->sprite : std::string(), kingdom);
    if (engine::GameObject* store = popups->Popup(PopupSystem::Popup::Store)) store->SetActive(false);
    QZ::Count({.counter = "button", .kingdom = row, .phylum = Twice(id)});
}

}  // namespace

void GameBackgroundItem::OnPreviewClick() {
    OpenSpritePreview(backgroundImg.get(), "background_preview", "background", myIndex);
}

// Cards.

bool ShopCardItem::InUse(int id) const {
    // Backs and faces share this class but have separate records; Back() picks the pair to compare
    // with.
    const auto& shop = ShopOfflineData::Get();
    return (Back() ? shop.currentCardBack : shop.currentCardFont) == id;
}

bool ShopCardItem::Owned(int id) const {
    const auto& shop = ShopOfflineData::Get();
    return Holds(Back() ? shop.CardBackUnlocks : shop.CardFontUnlocks, id);
}

int ShopCardItem::TotalAds() const {
    return Back() ? ShopOfflineData::CardBackMax : ShopOfflineData::CardFontMax;
}

void ShopCardItem::ShowPicture() {
    mytype = TypeText();
    if (!Back()) return;  // card faces show their scene picture
    if (const auto* catalogue = ShopSpriteRef::Get())
        ShowOn(cardImg.get(), catalogue->GetCardBackgroundByIndex(myIndex));
}

// One back and one face are in use at the same time, so each has its own slot. With a single slot,
// equipping a face would turn the equipped back's button to Equip.
ShopItemRow* ShopCardItem::TakeUsing() {
    auto& slot = Back() ? usingBackItem : usingFontItem;
    ShopItemRow* previous = slot.get();
    slot = this;
    return previous;
}

// Follows the same order as backgrounds: report the old id, notify the table in quick-update mode,
// then save. The event's flag is true for a back and false for a face.
std::pair<std::string, std::string> ShopCardItem::Apply(int id) {
    auto& shop = ShopOfflineData::Get();
    const bool quick = PopupSystem::ShopPopup::quickUpdateProfile;
    auto* store = ShopOrbekServer::Get();
    if (Back()) {
        Change("cardback_change", shop.currentCardBack, id);
        if (quick) OnCardChange.Raise(id, true);
        shop.CurrentCardBack(id);
        if (store) store->SetUsingItem(ShopOrbekServer::CardBack, id, 0);
        return {"cardback", Twice(id)};
    }
    Change("cardfont_change", shop.currentCardFont, id);
    if (quick) OnCardChange.Raise(id, false);
    shop.currentCardFont = id;
    if (store) store->SetUsingItem(ShopOrbekServer::CardFont, id, 0);
    return {"cardfont_use", Twice(id)};
}

void ShopCardItem::OnPreviewClick() {
    if (Back()) OpenSpritePreview(cardImg.get(), "cardback_preview", "cardback", myIndex);
}

// Frames.

bool ShopFrameItem::InUse(int id) const {
    // Frames are kept per seat, so the same row can be in use for one seat and free for another. A
    // seat without an entry compares as -1.
    return SeatEntry(Looks().FrameUsing, EditedSeat(), -1) == id;
}

bool ShopFrameItem::Owned(int id) const {
    return Holds(Looks().FrameUnlocks, id);
}

int ShopFrameItem::TotalAds() const {
    return AvaterOfflineData::maxAdsFroFrame;
}

void ShopFrameItem::ShowPicture() {
    if (const auto* catalogue = ShopSpriteRef::Get()) ShowOn(frame.get(), catalogue->GetFrameByIndex(frameIndex));
}

ShopItemRow* ShopFrameItem::TakeUsing() {
    ShopItemRow* previous = usingItem.get();
    usingItem = this;
    return previous;
}

// A skipped ad is reported with the number of ads already watched for this frame.
int ShopFrameItem::CancelCount() const {
    return CompleteCount();
}

// Quick-update mode hands the id to the chooser and saves nothing here: the edited seat may not be
// 0, and saving to seat 0 would then change the player's own frame.
std::pair<std::string, std::string> ShopFrameItem::Apply(int id) {
    Change("frame_change", SeatEntry(Looks().FrameUsing, EditedSeat(), -1), id);
    if (PopupSystem::ShopPopup::quickUpdateProfile)
        FrameSelectedCallback.Raise(id);
    else if (auto* store = ShopOrbekServer::Get())
        store->SetUsingItem(ShopOrbekServer::Frame, id, 0);
    return {"frame_use", Twice(id)};
}

// Avatars.

int ShopProfileItem::ItemId() const {
    // Asks the live avatar or tile first and falls back to the value set on the row when there is
    // none.
    if (Animated()) return animAvater ? static_cast<int>(animAvater->GetName()) : static_cast<int>(animAvaterName);
    return spriteAvater ? spriteAvater->GetIndex() : spriteAvatarIndex;
}

bool ShopProfileItem::InUse(int id) const {
    return SeatEntry(Looks().AvatarUsing, EditedSeat(), -1) == id;
}

bool ShopProfileItem::Owned(int id) const {
    return Holds(Looks().AvatarUnlocks, id);
}

int ShopProfileItem::TotalAds() const {
    if (!Animated()) return AvaterOfflineData::maxAdsForSpriteAvatar;
    // Uses the same table and the same fallback of 10 as PreviewPopup::AdsNeeded, so the row and
    // its preview agree on the price.
    const auto name = static_cast<std::size_t>(animAvaterName);
    return name < Looks().AdsFroAnimAvatar.size() ? Looks().AdsFroAnimAvatar[name] : 10;
}

ShopItemRow* ShopProfileItem::TakeUsing() {
    ShopItemRow* previous = usingItem.get();
    usingItem = this;
    return previous;
}

// Makes a tap on the avatar itself act as the watch button while the item is still to be earned.
void ShopProfileItem::NeitherUsedNorOwned() {
    // Once per row, whatever the number of openings: one tap starts one ad.
    if (tapAttached_ || !AvatarButton) return;
    tapAttached_ = true;
    AvatarButton->onClick.AddListener(engine::Bind(this, &ShopProfileItem::OnWatchAdsClick));
}

// The button's listener is bound to this row, so it must go with it. This clears the button's
// whole listener list, including listeners added elsewhere.
void ShopProfileItem::OnDestroy() {
    ShopItemRow::OnDestroy();
    if (AvatarButton) AvatarButton->onClick.RemoveAllListeners();
}

// Picture avatars are reported by full id and by id less the sprite offset, unlike the doubled id
// of the other rows.
std::string ShopProfileItem::AdPhylum() const {
    const int id = ItemId();
    return std::to_string(id) + "_" + std::to_string(id - AnimAvater::EventData::OffsetSpriteIndex);
}

// A picture avatar plays its ad straight from the row. An animated one opens the preview, which
// runs its own count of ads, and the store is hidden only after the preview has been found.
void ShopProfileItem::OnWatchAdsClick() {
    if (!Animated()) {
        ShopItemRow::OnWatchAdsClick();
        return;
    }
    Looks().somethingChangeInStore = true;
    auto* popups = PopupSystem::PopupManager::Get();
    engine::GameObject* preview = popups ? popups->Popup(PopupSystem::Popup::AvatarPreview) : nullptr;
    auto* popup = preview ? preview->GetComponent<PreviewPopup>() : nullptr;
    if (!popup) return;
    popup->ShowPanel(animAvaterName, animAvater.get());
    if (engine::GameObject* store = popups->Popup(PopupSystem::Popup::Store)) store->SetActive(false);
}

// Reached by picture avatars alone, since animated ones are sent to the preview. The unlock
// follows at once, without comparing the count with TotalAds.
void ShopProfileItem::AdCompleted() {
    auto* store = ShopOrbekServer::Get();
    if (!store) return;
    const int id = ItemId();
    store->SetAdsUpdateIncrease(ShopOrbekServer::Avatar, id);
    store->SetUnlockUpdate(ShopOrbekServer::Avatar, id);
    // The last two numbers have no effect here: ShowBtn looks at ad counts only when the offer is
    // WatchAds, and this passes Equip.
    ShowBtn(ShopItemBtn::Equip, id, kPrice, 7, 10);
    CountAdComplete(1);  // one ad is the whole price
    QZ::Count({.counter = "collectibles", .count = 1, .kingdom = UnlockKingdom(), .phylum = std::to_string(id)});
}

// Raised after Equip has applied the choice, in the lobby and in quick-update mode alike.
void ShopProfileItem::OnEnquepClick() {
    Equip();
    AvatarSelectedCallback.Raise(ItemId());
}

// In quick-update mode the choice goes through the avatar's or tile's own tap handler, which leads
// to the chooser, and seat 0 is not written. The old id is read first, since applying the choice
// may replace it. If the avatar or tile is missing in that mode, nothing is applied but the change
// is still reported.
std::pair<std::string, std::string> ShopProfileItem::Apply(int id) {
    const bool quick = PopupSystem::ShopPopup::quickUpdateProfile;
    const int previous = SeatEntry(Looks().AvatarUsing, EditedSeat(), -1);
    auto* store = ShopOrbekServer::Get();
    if (Animated()) {
        Change("avatar_animation_change", previous, id);
        if (quick && animAvater)
            animAvater->OnClickAtUpdateProfile();
        else if (!quick && store)
            store->SetUsingItem(ShopOrbekServer::Avatar, id, 0);
        return {"avatar_animation_use", Twice(id)};
    }
    Change("avatar_sprite_change", previous, id);
    if (quick && spriteAvater)
        spriteAvater->OnItemClick();
    else if (!quick && store)
        store->SetUsingItem(ShopOrbekServer::Avatar, id, 0);
    return {"avatar_sprite_use", AdPhylum()};
}

}  // namespace ShopItem
