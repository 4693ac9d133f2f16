#include "lobby/shop/ShopOfflineData.h"

#include "lobby/shop/ShopSpriteRef.h"

namespace PopupSystem {

ShopOfflineData& ShopOfflineData::Get() {
    return engine::LazyInstance<ShopOfflineData>::Get();
}

void ShopOfflineData::ResetForTests() {
    engine::LazyInstance<ShopOfflineData>::Reset();
}

void ShopOfflineData::CurrentCardBack(int index) {
    currentCardBack = index < 0 ? 0 : index;
    const ShopItem::ShopSpriteRef* catalogue = ShopItem::ShopSpriteRef::Get();
    const ShopItem::Picture* picture = catalogue ? catalogue->GetCardBackgroundByIndex(currentCardBack) : nullptr;
    // Without a catalogue (or a picture for the index) the picture in use stays as it was.
    if (!picture) return;
    currentCardBackMP = *picture;
    CardBackImageChanged.Raise(currentCardBackMP);
}

}  // namespace PopupSystem
