#include "scenes/BootShop.h"

#include <string>

#include "engine/core/GameObject.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "sdk/game/LoginSinks.h"

namespace scenes {

namespace {

constexpr int kFrames = 22;  // the bots draw frames 0..21
constexpr int kPictureAvatars = 24;

}  // namespace

void BuildBootShop() {
    engine::GameObject* holder = engine::GameObject::Create("Shop");
    auto* pictures = holder->AddComponent<ShopItem::ShopSpriteRef>();
    for (int i = 0; i < kFrames; ++i) pictures->allFrames.push_back("frame/" + std::to_string(i));
    for (int i = 0; i < kPictureAvatars; ++i)
        pictures->allSpriteAvatars.push_back("avatar/" +
                                             std::to_string(AnimAvater::AvaterOfflineData::OldAvatarRange + i));
    for (int i = 0; i < kShopBackgrounds; ++i) pictures->gameBackgrounds.push_back("bg/" + std::to_string(i));
    for (int i = 0; i < kShopCardBacks; ++i) pictures->cardBackgrounds.push_back("back/" + std::to_string(i));
    // The store starts after the SDK controller, whose login hands it the shop object and raises its reloads.
    holder->AddComponent<PopupSystem::ShopOrbekServer>();
    QZSDK_::LoginSinks::shopData = &PopupSystem::ShopOrbekServer::TakeLoginShopData;
}

}  // namespace scenes
