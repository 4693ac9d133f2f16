/*
 * Follows an edit of a seat's looks from the tap on its avatar to the widget and the shared
 * record. The tap stores the seat's number in editProfileIndex and opens the popup, choices are
 * collected there, and OnOkBtn applies them to that seat. The popup manager, its dimmed background
 * and the popup are assembled by hand, so a test can also take the popup away.
 */
#include <gtest/gtest.h>

#include "app/table/AnimAvaterScript.h"
#include "app/table/AvatarUI.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "tests/app/table/seats/SeatFixture.h"

using namespace Korvel;
using AnimAvater::AvaterOfflineData;

namespace {

class ProfileEditing : public korvel::test::SeatFixture {
protected:
    // The order matters: the shop needs its frame before SetLooks, since it loads looks of its
    // own, and the seat is built last so that it starts with the ones set here. Seat 2 wears
    // character 1 and has no frame.
    void SetUp() override {
        SeatFixture::SetUp();
        engine::GameObject::Create("Shop", canvas)->AddComponent<PopupSystem::ShopOrbekServer>();
        auto* popups = engine::GameObject::Create("Popups", canvas)->AddComponent<PopupSystem::PopupManager>();
        popups->background = engine::GameObject::Create("Dim", popups->gameObject());
        popups->background->SetActive(false);
        engine::GameObject* profile = engine::GameObject::Create("ProfilePopup", popups->gameObject());
        popup = profile->AddComponent<Profile::ProfilePopup>();
        // The popup is made known to the manager through this list.
        popups->allPopups.push_back(profile);
        Step();  // the shop loads its looks
        SetLooks({500, 501, 1, 503}, {-1, -1, -1, -1});
        seat = SeatWidget(2);
        Step();
    }
    bool Dimmed() const { return PopupSystem::PopupManager::Get()->background->activeSelf(); }

    Profile::ProfilePopup* popup = nullptr;
    AvatarUI* seat = nullptr;
};

TEST_F(ProfileEditing, TappingASeatsAvatarEditsThatSeatsLooks) {
    // Starts on another seat, so the 2 expected below can only come from the tap.
    AvaterOfflineData::Instance().editProfileIndex = 0;
    ASSERT_TRUE(ClickPath("Table/PlayerTop/AvatarUI/Avatar/Disc"));
    EXPECT_EQ(AvaterOfflineData::Instance().editProfileIndex, 2);
    ASSERT_TRUE(popup->IsShown());
    // The popup opens on what the seat is wearing, which is character 1.
    EXPECT_TRUE(popup->isNewAvaterSelected);
    EXPECT_EQ(popup->selectedName, 1);
    EXPECT_TRUE(Dimmed());

    // A frame, then a picture: the frame ends up around the picture.
    popup->ChnageFrame(3);
    // The frame was chosen while the character was still selected, so it has to be carried over to
    // the picture's layer when OK is pressed.
    popup->OnPopupSelect("avatar/504", 504);
    popup->OnOkBtn();
    EXPECT_FALSE(Dimmed());
    EXPECT_FALSE(seat->IsNewAvater());
    EXPECT_EQ(seat->AvatarImage->sprite, "avatar/504");
    EXPECT_TRUE(seat->oldProfileFrame->gameObject()->activeSelf());
    EXPECT_EQ(seat->oldProfileFrame->sprite, "frame/3");
    EXPECT_EQ(AvaterOfflineData::Instance().AvatarUsing[2], 504);
    EXPECT_EQ(AvaterOfflineData::Instance().FrameUsing[2], 3);

    // Back to a character: the stored frame moves onto the character's layers.
    ASSERT_TRUE(ClickPath("Table/PlayerTop/AvatarUI/Avatar/Disc"));
    // No frame is chosen this time. The 3 recorded by the first edit must survive the change of
    // avatar.
    popup->OnAnimatorPopupSelected(7);
    popup->OnOkBtn();
    EXPECT_TRUE(seat->IsNewAvater());
    EXPECT_EQ(static_cast<int>(seat->newAvater->GetName()), 7);
    EXPECT_TRUE(seat->newProfileFrameTop->gameObject()->activeSelf());
    EXPECT_EQ(seat->newProfileFrameTop->sprite, "frame/3");
    EXPECT_EQ(AvaterOfflineData::Instance().AvatarUsing[2], 7);
}

TEST_F(ProfileEditing, WithoutAProfilePopupATapOnlyMarksTheSeat) {
    // Removed at once, so the manager's list no longer leads to a living popup when the tap
    // arrives.
    engine::Object::DestroyImmediate(popup->gameObject());
    ASSERT_TRUE(ClickPath("Table/PlayerTop/AvatarUI/Avatar/Disc"));
    EXPECT_EQ(AvaterOfflineData::Instance().editProfileIndex, 2);
    // The background must stay off, as there would be no popup in front of it.
    EXPECT_FALSE(Dimmed());
    EXPECT_TRUE(seat->IsNewAvater());
}

}  // namespace
