/*
 * Checks the profile chooser, where picks are gathered while it is open and reach the caller only
 * through the OK button. Showing the panel hands it four callbacks, for the avatar, the frame,
 * opening and closing, and the tests record what they receive. Closing discards the picks, while a
 * visit to the store only hides the chooser until the store's exit callback is run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using Profile::ProfilePopup;

namespace {

class ProfilePopupTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* catalogue = engine::GameObject::Create("Sprites")->AddComponent<ShopItem::ShopSpriteRef>();
        catalogue->allFrames = {"frame/0", "frame/1", "frame/2"};
        popup = engine::GameObject::Create("ProfilePopup")->AddComponent<ProfilePopup>();
    }
    void TearDown() override {
        // The hook is static and a test may set it to a lambda that refers to its own locals, so
        // it must be cleared before those could be used again.
        ProfilePopup::openStore = nullptr;
        EngineFixture::TearDown();
    }
    void Open() {
        // Avatar and frame callbacks write to the same list, which makes the order between the two
        // kinds visible.
        popup->ShowPanel(
            false, "Ann", "avatar/500", nullptr, 0, -1,
            [this](int picture, int character) {
                applied.push_back("avatar " + std::to_string(picture) + " " + std::to_string(character));
            },
            [this](int frame) { applied.push_back("frame " + std::to_string(frame)); }, [this] { ++opened; },
            [this] { ++closed; });
    }

    ProfilePopup* popup = nullptr;
    std::vector<std::string> applied;
    int opened = 0, closed = 0;
};

TEST_F(ProfilePopupTest, OkAppliesThePicksInTheOrderTheyWereMade) {
    Open();
    EXPECT_EQ(ProfilePopup::Instance.get(), popup);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(popup->okInteractable);
    popup->ChnageFrame(2);
    popup->OnPopupSelect("avatar/503", 503);
    popup->OnAnimatorPopupSelected(5);
    EXPECT_TRUE(popup->okInteractable);
    popup->OnOkBtn();
    // Three picks give two calls. The character 5 replaces the picture 503 because both belong to
    // the avatar, so the picture is passed as -1. The frame was picked first and is applied first.
    EXPECT_EQ(applied, (std::vector<std::string>{"frame 2", "avatar -1 5"}));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(ProfilePopupTest, AFrameWithoutAPictureChangesNothingAndClosingAppliesNothing) {
    Open();
    popup->ChnageFrame(-1);
    EXPECT_FALSE(popup->okInteractable);
    EXPECT_TRUE(popup->category.empty());
    popup->OnPopupSelect("avatar/501", 501);
    std::function<void()> exit;
    // Returning true tells the chooser that the store opened. The exit callback is kept so that
    // the test can decide when the player comes back.
    ProfilePopup::openStore = [&](std::function<void()> storeExit) {
        exit = std::move(storeExit);
        return true;
    };
    popup->OnSelectBtn();
    EXPECT_FALSE(popup->IsShown());
    ASSERT_TRUE(exit);
    exit();  // back from the store
    EXPECT_TRUE(popup->IsShown());
    // Leaving for the store does not count as closing; the closed callback runs once, at the close
    // button.
    EXPECT_EQ(closed, 0);
    popup->OnCloseBtn();
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(closed, 1);
}

TEST_F(ProfilePopupTest, WithoutAStoreToOpenTheChooserStaysShown) {
    Open();
    popup->OnSelectBtn();  // no store's screens
    // A hook that is not set and one that returns false must end the same way: the chooser stays
    // up, since without a store nothing would ever bring it back.
    ProfilePopup::openStore = [](const std::function<void()>&) { return false; };
    popup->OnSelectBtn();  // a store that cannot open
    EXPECT_TRUE(popup->IsShown());
    EXPECT_FALSE(popup->isPart2Opened);
    popup->OnCloseBtn();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popup->IsShown());
}

}  // namespace
