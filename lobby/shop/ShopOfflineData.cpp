#include "lobby/shop/ShopOfflineData.h"

#include <memory>

#include "lobby/shop/ShopSpriteRef.h"

namespace PopupSystem {

namespace {
std::unique_ptr<ShopOfflineData>& Shared() {
    static std::unique_ptr<ShopOfflineData> record;
    return record;
}
}  // namespace

ShopOfflineData& ShopOfflineData::Get() {
    auto& record = Shared();
    if (!record) record.reset(new ShopOfflineData());
    return *record;
}

void ShopOfflineData::ResetForTests() {
    Shared().reset();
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
