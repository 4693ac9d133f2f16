#pragma once
// A canvas with the character catalogue, the shop's picture catalogue and the four seat objects, and the shared
// records of the seats' looks and reactions back at their start values.

#include <string>

#include "app/shell/SceneLoader.h"
#include "app/table/AnimAvatarBehavior.h"
#include "app/table/AnimAvatarRef.h"
#include "app/table/AvatarUI.h"
#include "engine/core/GameObject.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {

class SeatFixture : public UiFixture {
protected:
    static constexpr int kPictures = 6;
    static constexpr int kFrames = 4;

    void SetUp() override {
        UiFixture::SetUp();
        AnimAvater::AvaterOfflineData::ResetForTests();
        Korvel::AnimAvatarBehavior::ResetForTests();
        Korvel::SceneLoader::CurrentGameMode = Korvel::GameMode::CLASSIC;
        canvas = MakeCanvas("Table");
        catalogue = AnimAvater::AnimAvatarRef::Build(canvas->transform());
        auto* pictures = engine::GameObject::Create("ShopSpriteRef", canvas)->AddComponent<ShopItem::ShopSpriteRef>();
        for (int i = 0; i < kPictures; ++i) pictures->allSpriteAvatars.push_back("avatar/" + std::to_string(500 + i));
        for (int i = 0; i < kFrames; ++i) pictures->allFrames.push_back("frame/" + std::to_string(i));
    }
    void TearDown() override {
        Korvel::SceneLoader::CurrentGameMode = Korvel::GameMode::CLASSIC;
        UiFixture::TearDown();
    }

    /// The seat object of that index ("PlayerBottom", ...), or any other name, holding a fresh widget.
    Korvel::AvatarUI* SeatWidget(const std::string& parentName) {
        engine::GameObject* seat = MakeRect(parentName, canvas, engine::Rect{-150, -150, 300, 300});
        return Korvel::AvatarUI::Build(seat->transform(), catalogue);
    }
    Korvel::AvatarUI* SeatWidget(int seat) {
        return SeatWidget(AnimAvater::AvaterOfflineData::Instance().parents[seat]);
    }

    static void SetLooks(std::vector<int> avatars, std::vector<int> frames) {
        auto& looks = AnimAvater::AvaterOfflineData::Instance();
        looks.AvatarUsing = std::move(avatars);
        looks.FrameUsing = std::move(frames);
    }

    engine::GameObject* canvas = nullptr;
    AnimAvater::AnimAvatarRef* catalogue = nullptr;
};

}  // namespace korvel::test
