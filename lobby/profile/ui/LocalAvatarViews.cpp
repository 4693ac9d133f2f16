/*
 * Turns the first entries of the looks record into the visible avatar and frame. The avatar number
 * selects one of two holders, and the other is hidden, so repeated updates can switch between
 * them.
 */
#include "lobby/profile/ui/LocalAvatarViews.h"

#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"

namespace Profile {

namespace {

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// A null picture keeps the image's present sprite; only its visibility changes.
void Show(engine::Image* image, bool shown, const ShopItem::Picture* picture = nullptr) {
    if (!image) return;
    image->gameObject()->SetActive(shown);
    if (picture) image->sprite = *picture;
}

}  // namespace

void LocalAvatarViews::UpdateAvatarAndFrame() const {
    using AnimAvater::AvaterOfflineData;
    const auto& looks = AvaterOfflineData::Instance();
    const int avatar = looks.AvatarUsing.empty() ? -1 : looks.AvatarUsing[0];
    if (avatar < 0) return;
    const int frameId = looks.FrameUsing.empty() ? -1 : looks.FrameUsing[0];
    const ShopItem::ShopSpriteRef* catalogue = ShopItem::ShopSpriteRef::Get();
    const ShopItem::Picture* framePicture = catalogue ? catalogue->GetFrameByIndex(frameId) : nullptr;
    // Numbers from OldAvatarRange up are picture avatars, and the catalogue counts them from zero:
    // OldAvatarRange + 2 is picture 2.
    if (avatar >= AvaterOfflineData::OldAvatarRange) {
        Show(animatedHolder.get(), false);
        Show(pictureHolder.get(), true);
        Show(picture.get(), true,
             catalogue ? catalogue->GetSpriteAvatarByIndex(avatar - AvaterOfflineData::OldAvatarRange) : nullptr);
        // The frame number alone decides between default and shop frame, even when the catalogue
        // has no picture for it.
        Show(defaultFrame.get(), frameId < 0);
        Show(frame.get(), frameId >= 0, framePicture);
        return;
    }
    Show(pictureHolder.get(), false);
    Show(animatedHolder.get(), true);
    // The check keeps numbers that name no character out of the enum cast.
    if (animated && AnimAvater::IsAnimAvater(avatar)) animated->SetAvater(static_cast<AnimAvater::AnimAvaters>(avatar));
    for (const auto& layer : newAvatarFrame) Show(layer.get(), frameId >= 0, framePicture);
}

}  // namespace Profile
