/*
 * Rebuilds the grid of owned looks on each StartIt. Sorted ids pass one by one through Place,
 * which asks CreateRow for a row when needed, copies the template into the next slot and shows it.
 * The avatar and frame loops share the counter and the current row, so both must be reset before
 * the first item.
 */
#include "lobby/profile/ui/ProfileCollectablels.h"

#include <algorithm>
#include <vector>

#include "lobby/shop/AvaterOfflineData.h"

namespace Profile {

namespace {

// Works on its own copy, so the shared unlock lists keep their order.
std::vector<int> Ascending(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

template <class Item>
Item* ProfileCollectablels::Place(const Item* item) {
    CreateRow();
    if (!item || !newRow) return nullptr;
    Item* copy = engine::Object::Instantiate(item, newRow->RowParent());
    newRow->Next();
    if (copy) copy->gameObject()->SetActive(true);
    return copy;
}

void ProfileCollectablels::StartIt() {
    using AnimAvater::AvaterOfflineData;
    using ShopItem::ShopAvaterType;
    using ShopItem::ShopItemBtn;
    if (panel)
        for (engine::Transform* child : panel->children()) engine::Object::Destroy(child->gameObject());
    // A zero counter makes the first CreateRow start a new row instead of filling one just
    // destroyed.
    loadCounter = 0;
    newRow = nullptr;
    const auto& looks = AvaterOfflineData::Instance();
    for (const int id : Ascending(looks.AvatarUnlocks)) {
        ShopItem::ShopProfileItem* item = Place(profileItemFab.get());
        if (!item) continue;
        auto* animated = item->GetAnimAvatar();
        auto* picture = item->GetSpriteAvatar();
        const bool isAnimated = id < AvaterOfflineData::OldAvatarRange;
        if (animated) animated->gameObject()->SetActive(isAnimated);
        if (picture) picture->gameObject()->SetActive(!isAnimated);
        if (isAnimated) {
            const auto character = static_cast<AnimAvater::AnimAvaters>(id);
            item->PreAvatarChanges(ShopItemBtn::Equip, ShopAvaterType::AnimAvater, character);
            // The id range below 500 is wider than the set of characters, so the id is checked
            // before its animation is set.
            if (animated && AnimAvater::IsAnimAvater(id)) animated->SetAvater(character);
        } else {
            item->PreAvatarChanges(ShopItemBtn::Equip, ShopAvaterType::SpriteAvater, id);
            if (picture) picture->SetAvatar(id);
        }
    }
    for (const int id : Ascending(looks.FrameUnlocks))
        if (ShopItem::ShopFrameItem* item = Place(frameItemFab.get())) item->PreFrameChanges(ShopItemBtn::Equip, id);
}

void ProfileCollectablels::CreateRow() {
    // Runs at counts 0, 3, 6 and so on. With four avatars, the first two frames take the places
    // left in the second row.
    if (loadCounter % kPerRow == 0 && row && panel) {
        newRow = engine::Object::Instantiate(row.get(), panel.get());
        if (newRow) newRow->gameObject()->SetActive(true);
    }
    ++loadCounter;
}

}  // namespace Profile
