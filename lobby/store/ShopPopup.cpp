/*
 * Opens, pages and closes the store, shows a picture full size, and finds the slot for a
 * collectable. ShowPanel hands Init to the panel's Show; Init goes to the avatar page and raises
 * OnShopOpen for the rows. The category clicks all pass through Category, which keeps the selected
 * pair, the active page and the button looks in step. Closing resets scrolls and page, runs the
 * caller's exit and ends the quick-update mode.
 */
#include "lobby/store/ShopPopup.h"

#include "cardgame/kit/GameManager.h"
#include "engine/core/Bind.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "telemetry/stats/CounterRow.h"

namespace PopupSystem {

namespace {

std::string MatchId() {
    const auto* game = ZUNDRA_KIT::GameManager::instance.get();
    return game ? game->MATCHID : std::string();
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void ShopPopup::Awake() {
    instance.Claim(this);
}

void ShopPopup::OnDestroy() {
    instance.Release(this);
}

void ShopPopup::ShowPanel(std::function<void()> exit, bool quickUpdate) {
    gameObject()->SetActive(true);
    Show(engine::Bind(this, &ShopPopup::Init));
    closeCallback = std::move(exit);
    quickUpdateProfile = quickUpdate;
}

void ShopPopup::Init() {
    OnAvatarCategoryClick();
    selectedCategory = 0;
    activeObj = avatarObj;
    // Cleared at each opening and read by the "hide" row on closing, so that row tells whether
    // something changed during this opening.
    AnimAvater::AvaterOfflineData::Instance().somethingChangeInStore = false;
    OnShopOpen.Raise();
    const int categories = static_cast<int>(topButtons.size() / 2);
    // Spreads the scroll stops over the categories: 8 buttons are 4 pairs, so the step is 1 / (4 -
    // 2) = 0.5, with frames at 0.5 and themes at 1. With two pairs or fewer the old value stays,
    // which avoids a division by zero.
    if (categories > 2) categoryPositionPerBtn = 1.0f / static_cast<float>(categories - 2);
    for (auto& part : hideCatagoryInGame) SetShown(part.get(), !quickUpdateProfile);
    QZ::Count({.counter = "button",
               .kingdom = "store",
               .classs = quickUpdateProfile ? "in_game" : "lobby",
               .genus = quickUpdateProfile ? MatchId() : std::string()});
    QZ::Count({.counter = "popup", .kingdom = "store", .phylum = "show"});
}

// The pair is the even index in topButtons of the category's selected look. A click on the
// category already shown does nothing and counts nothing; a null phylum switches the page without
// a counter row.
void ShopPopup::Category(std::uint8_t pair, float position, engine::GameObject* page, const char* phylum) {
    if (selectedCategory == pair) return;
    selectedCategory = pair;
    SelectCategory(pair);
    if (!horizontalScrolls.empty() && horizontalScrolls.front())
        horizontalScrolls.front()->SetHorizontalNormalizedPosition(position);
    SetShown(activeObj.get(), false);
    SetShown(page, true);
    activeObj = page;
    if (phylum) QZ::Count({.counter = "button", .kingdom = "store", .phylum = phylum});
}

void ShopPopup::OnAvatarCategoryClick() {
    Category(0, 0, avatarObj.get(), "avatar");
}

void ShopPopup::OnFrameCategoryClick() {
    Category(2, categoryPositionPerBtn, frameObj.get(), "frame");
}

void ShopPopup::OnThemeCategoryClick() {
    Category(4, 2 * categoryPositionPerBtn, themeObj.get(), "background");
}

void ShopPopup::OnCardCategoryClick() {
    Category(6, 1, cardObj.get(), nullptr);
}

// Buttons come in pairs, the selected look first and the unselected look after it. For pair 4,
// button 4 shows and 5 hides, while 0 hides and 1 shows. A last button without a partner is left
// alone.
void ShopPopup::SelectCategory(int pairIndex) {
    for (std::size_t i = 0; i + 1 < topButtons.size(); i += 2) {
        const bool selected = static_cast<int>(i) == pairIndex;
        SetShown(topButtons[i].get(), selected);
        SetShown(topButtons[i + 1].get(), !selected);
    }
}

void ShopPopup::OnCloseBtnClick() {
    for (auto& scroll : verticalScrolls)
        if (scroll) scroll->SetVerticalNormalizedPosition(1);
    for (auto& scroll : horizontalScrolls)
        if (scroll) scroll->SetHorizontalNormalizedPosition(0);
    OnAvatarCategoryClick();
    gameObject()->SetActive(false);
    // The quick-update mode belongs to this opening: the rows shown elsewhere later edit the player's own seat.
    auto exit = std::move(closeCallback);
    // Emptied before the call, so the exit runs once even if it closes the store again itself; a
    // moved-from function is not certain to be empty.
    closeCallback = nullptr;
    if (exit) exit();
    // Cleared after the exit has run, which can therefore still read the mode of this opening.
    quickUpdateProfile = false;
    QZ::Count({.counter = "popup",
               .kingdom = "store",
               .phylum = "hide",
               .classs = AnimAvater::AvaterOfflineData::Instance().somethingChangeInStore ? "True" : "False"});
}

void ShopPopup::CloseShop() {
    if (ShopPopup* shop = instance.get()) shop->OnCloseBtnClick();
}

void SpritePreviewPopup::ShowPanel(const std::string& picture, const std::string& kingdom) {
    gameObject()->SetActive(true);
    Show();
    _kingdom = kingdom;
    if (img) img->sprite = picture;
    QZ::Count({.counter = "popup", .kingdom = _kingdom, .phylum = "show"});
}

void SpritePreviewPopup::OnClose() {
    gameObject()->SetActive(false);
    // Only switches the store's object back on, without ShowPanel, so its page, mode and exit
    // callback stay as they were.
    if (PopupManager* popups = PopupManager::Get())
        if (engine::GameObject* store = popups->Popup(Popup::Store)) store->SetActive(true);
    QZ::Count({.counter = "popup", .kingdom = _kingdom, .phylum = "hide"});
}

}  // namespace PopupSystem

namespace ShopItem {

engine::Transform* CollectablesRow::RowParent() const {
    // Indices 0 to 2 have their own slot; once Next has moved past them, as with 3, slot 0 is
    // used.
    return (index < 3 ? itemsPos[static_cast<std::size_t>(index)] : itemsPos[0]).get();
}

}  // namespace ShopItem
