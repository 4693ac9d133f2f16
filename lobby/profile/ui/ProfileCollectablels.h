#pragma once
// The collectables tab: the owned avatars, then the owned frames, each ascending, three to a row; the frames go on
// in the row where the avatars ended. The items are the store's own rows, owned, showing their pictures.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"

namespace Profile {

class ProfileCollectablels final : public engine::Behaviour {
public:
    static constexpr int kPerRow = 3;

    /// Empties the panel and fills it again from the looks record.
    void StartIt();
    /// A new row under the panel when the last is full; counts the item about to be placed.
    void CreateRow();

    // Scene data: the container, and the templates of a row, an avatar item and a frame item.
    engine::Handle<engine::Transform> panel;
    engine::Handle<ShopItem::CollectablesRow> row;
    engine::Handle<ShopItem::ShopProfileItem> profileItemFab;
    engine::Handle<ShopItem::ShopFrameItem> frameItemFab;

    int loadCounter = 0;
    engine::Handle<ShopItem::CollectablesRow> newRow;

private:
    /// A copy of `item` in the row's next slot.
    template <class Item>
    Item* Place(const Item* item);
};

}  // namespace Profile
