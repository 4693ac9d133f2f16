#pragma once
// The store screen with its four category pages, the full-size picture preview a background or card-back row
// opens, and the three-slot row of the profile's collectables tab.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/CommonPanel.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace PopupSystem {

class ShopPopup final : public Korvel::CommonPanel {
public:
    static inline engine::SceneInstance<ShopPopup> instance;
    /// Raised each time the store opens; every row refreshes its button on it.
    static inline engine::Event<> OnShopOpen;
    /// True while the store was opened from a seat at the table: equipping edits that seat.
    static inline bool quickUpdateProfile = false;

    /// Opens the store; `exit` runs when it closes.
    void ShowPanel(std::function<void()> exit, bool quickUpdate);
    void Init();
    void OnAvatarCategoryClick();
    void OnFrameCategoryClick();
    void OnThemeCategoryClick();
    void OnCardCategoryClick();
    void SelectCategory(int pairIndex);
    void OnCloseBtnClick();
    static void CloseShop();
    static bool IsQuickUpdate() { return quickUpdateProfile; }

    // Scene data.
    std::vector<engine::Handle<engine::GameObject>> topButtons;
    engine::Handle<engine::GameObject> avatarObj, frameObj, themeObj, cardObj;
    std::vector<engine::Handle<engine::ScrollRect>> verticalScrolls;
    std::vector<engine::Handle<engine::ScrollRect>> horizontalScrolls;
    std::vector<engine::Handle<engine::GameObject>> hideCatagoryInGame;

    std::function<void()> closeCallback;
    std::uint8_t selectedCategory = 0;
    engine::Handle<engine::GameObject> activeObj;
    float categoryPositionPerBtn = 0.5f;

private:
    void Awake() override;
    void OnDestroy() override;
    void Category(std::uint8_t pair, float position, engine::GameObject* page, const char* phylum);
};

class SpritePreviewPopup final : public Korvel::CommonPanel {
public:
    void ShowPanel(const std::string& picture, const std::string& kingdom);
    void OnClose();

    engine::Handle<engine::Image> img;
    std::string _kingdom;
};

}  // namespace PopupSystem

namespace ShopItem {

class CollectablesRow final : public engine::Behaviour {
public:
    static constexpr int max = 2;
    engine::Transform* RowParent() const;
    void Next() { ++index; }

    std::array<engine::Handle<engine::Transform>, 3> itemsPos;
    int index = 0;
};

}  // namespace ShopItem
