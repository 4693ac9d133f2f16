/*
 * Checks what a seat widget shows and records, from the looks record to the screen and back. A
 * widget reads the avatar and frame of its seat when it starts, so each test sets the looks and
 * stored values first, then builds widgets, then runs a frame. The avatar number decides between
 * picture mode, with oldAvater and oldProfileFrame, and animated mode, with newAvater and the two
 * newProfileFrame layers. Names and frames flow back into the shared AvaterOfflineData. Widgets
 * whose parent is not a seat object serve for the score box, the top bidder and the case without a
 * seat.
 */
#include <gtest/gtest.h>

#include "app/table/AnimAvaterScript.h"
#include "app/table/AvatarUI.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "tests/app/table/seats/SeatFixture.h"

using namespace Korvel;
using AnimAvater::AvaterOfflineData;

namespace {

class AvatarLooks : public korvel::test::SeatFixture {
protected:
    // A missing image counts as not shown. Only the object's own switch is read, so a hidden
    // parent makes no difference to the result.
    static bool Shown(const engine::Handle<engine::Image>& image) { return image && image->gameObject()->activeSelf(); }
    // Counts the instances under the holder, to catch a character that was added without the
    // earlier one leaving.
    static int Characters(const AvatarUI* ui) { return ui->newAvater->avaterParent->childCount(); }
};

TEST_F(AvatarLooks, SeatShowsItsAvatarAndFrameFromTheLooksRecord) {
    struct Case {
        int avatar, frame;
        bool animated;
        const char* picture;     // picture mode: the picture shown
        int character;           // animated mode: the character shown
        const char* frameShown;  // the frame picture on the layer of the mode; null: no frame
    };
    // Characters have the numbers 0 to 7. The fixture adds six pictures, so 500 to 505 are valid,
    // and four frames, 0 to 3. Numbers that are neither character nor picture, such as 8 and -7,
    // keep the scene's avatar/500, whereas 506 counts as a picture number and ends with an empty
    // sprite.
    const Case cases[] = {
        {-1, -1, false, "avatar/500", -1, nullptr},  // the scene's look stays
        {0, -1, true, nullptr, 0, nullptr},
        {7, 2, true, nullptr, 7, "frame/2"},  // the last character
        {500, 1, false, "avatar/500", -1, "frame/1"},
        {505, 3, false, "avatar/505", -1, "frame/3"},  // the catalogue's last picture
        {506, -1, false, "", -1, nullptr},             // past the catalogue: no picture
        {3, 99, true, nullptr, 3, nullptr},            // a frame without a picture shows none
        {8, 0, false, "avatar/500", -1, "frame/0"},    // no such character: the look stays
        {-7, -1, false, "avatar/500", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "avatar " << c.avatar << " frame " << c.frame);
        // Only seat 1 varies. The other seats keep fixed values, so a widget that read the wrong
        // entry would show another picture.
        SetLooks({500, c.avatar, 502, 503}, {-1, c.frame, -1, -1});
        AvatarUI* ui = SeatWidget(1);
        Step();
        ASSERT_EQ(ui->GetAvatarIndex(), 1);
        EXPECT_EQ(ui->IsNewAvater(), c.animated);
        EXPECT_EQ(ui->oldAvater->activeSelf(), !c.animated);
        EXPECT_EQ(ui->newAvater->gameObject()->activeSelf(), c.animated);
        if (c.animated) {
            EXPECT_EQ(static_cast<int>(ui->newAvater->GetName()), c.character);
            EXPECT_EQ(Characters(ui), 1);
            EXPECT_EQ(Shown(ui->newProfileFrameTop), c.frameShown != nullptr);
            EXPECT_EQ(Shown(ui->newProfileFrameBottom), c.frameShown != nullptr);
            if (c.frameShown) {
                EXPECT_EQ(ui->newProfileFrameTop->sprite, c.frameShown);
            }
            // The frame layer of the other mode must stay hidden, or two frames could show at
            // once.
            EXPECT_FALSE(Shown(ui->oldProfileFrame));
        } else {
            EXPECT_EQ(ui->AvatarImage->sprite, c.picture);
            EXPECT_EQ(Shown(ui->oldProfileFrame), c.frameShown != nullptr);
            if (c.frameShown) {
                EXPECT_EQ(ui->oldProfileFrame->sprite, c.frameShown);
            }
            EXPECT_FALSE(Shown(ui->newProfileFrameTop));
        }
        // Each pass builds a new seat object with the same name on the same canvas, so the old one
        // has to be gone before the next pass.
        engine::Object::DestroyImmediate(ui->gameObject()->parent());
    }
}

TEST_F(AvatarLooks, AppliedFrameIsRecordedForTheSeatExceptAtTheOnlineStakeTable) {
    auto* shop = engine::GameObject::Create("Shop", canvas)->AddComponent<PopupSystem::ShopOrbekServer>();
    Step();  // the shop loads and draws the bots' looks
    // Set after the shop's frame, because the looks drawn by the shop would otherwise replace
    // these.
    SetLooks({500, 2, 502, 503}, {-1, 1, -1, -1});
    AvatarUI* ui = SeatWidget(1);
    Step();
    // The frames are stored as one string with the seats in order and "_" between them, so {-1, 1,
    // -1, -1} becomes "-1_1_-1_-1".
    EXPECT_EQ(engine::PlayerPrefs::GetString("frame_using_ids"), "-1_1_-1_-1");

    ui->ChnageFrame(3);
    EXPECT_EQ(AvaterOfflineData::Instance().FrameUsing[1], 3);
    ui->ChnageFrame(42);  // no picture: hidden, nothing stored
    // Avatar 2 is a character, so its frame belongs on the new layers and the top one is checked.
    EXPECT_FALSE(Shown(ui->newProfileFrameTop));
    EXPECT_EQ(AvaterOfflineData::Instance().FrameUsing[1], 3);

    // Frame 0 has a picture, so from here on only the game mode can be what hides it and keeps it
    // out of the record. The fixture's TearDown puts the mode back to CLASSIC.
    SceneLoader::CurrentGameMode = GameMode::MULTIPLAYER;
    ui->ChnageFrame(0);
    EXPECT_FALSE(Shown(ui->newProfileFrameTop));
    EXPECT_EQ(AvaterOfflineData::Instance().FrameUsing[1], 3);
    // The 3 comes from the first change. Neither 42 nor the 0 chosen in this mode has reached the
    // stored string.
    EXPECT_EQ(engine::PlayerPrefs::GetString("frame_using_ids"), "-1_3_-1_-1");
    EXPECT_TRUE(shop->isLoadedOfflineMode);
}

TEST_F(AvatarLooks, SeatNamesAreRecordedAndThePlayersChosenNameIsKept) {
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    // The name has to be stored before the widgets run their first frame, since that is when it is
    // put on the label.
    engine::PlayerPrefs::SetString(AvatarUI::kNameKey, "Kim");
    AvatarUI* me = SeatWidget(0);
    AvatarUI* right = SeatWidget(1);
    right->AvatarName->SetText("Nora");  // the profile loader's invented name
    Step();
    const auto& names = AvaterOfflineData::Instance().playerNames;
    EXPECT_EQ(names[0], "Kim");
    EXPECT_EQ(names[1], "Nora");
    // No widget was built for seat 2, so its entry is still empty.
    EXPECT_EQ(names[2], "");
    EXPECT_EQ(me->AvatarName->text(), "Kim");
    EXPECT_EQ(me->GetAvatarText(), nullptr);  // a resumed match restoring names leaves it alone
    me->SetAvatarName("Bot");
    EXPECT_EQ(me->AvatarName->text(), "Kim");
    EXPECT_EQ(me->GetAvatarName(), "Kim");
    // The other seats do hand out their label, so callers can still rename them.
    ASSERT_NE(right->GetAvatarText(), nullptr);
    right->SetAvatarName("Ivo");
    EXPECT_EQ(right->GetAvatarName(), "Ivo");
}

TEST_F(AvatarLooks, DefaultNameLeavesThePlayersLabelOpenToCallers) {
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    AvatarUI* me = SeatWidget(0);
    Step();
    EXPECT_EQ(me->AvatarName->text(), "You");
    EXPECT_FALSE(me->isMyNameUpdated);
    // With no stored name the label shows "You" but does not count as chosen, so GetAvatarText
    // returns it and callers may write to it.
    EXPECT_EQ(me->GetAvatarText(), me->AvatarName.get());
}

TEST_F(AvatarLooks, TopSeatMovesItsNameBesideTheAvatar) {
    SetLooks({500, 501, 502, 503}, {-1, -1, -1, -1});
    AvatarUI* top = SeatWidget(2);
    AvatarUI* left = SeatWidget(3);
    // Read before the first frame, because the top seat's name moves during that frame. The left
    // seat serves as the comparison that must not move.
    const engine::Vector2 below = left->AvatarName->transform()->anchoredPosition();
    Step();
    EXPECT_EQ(top->AvatarName->transform()->anchoredPosition(), top->namePositions[0]);
    EXPECT_EQ(left->AvatarName->transform()->anchoredPosition(), below);
}

TEST_F(AvatarLooks, WidgetOutsideTheSeatsLoadsNothingAndIgnoresTurns) {
    SetLooks({3, 3, 3, 3}, {1, 1, 1, 1});
    // "BidPanel" is not one of the seat names, so the widget gets index -1 and none of the looks
    // set above apply to it.
    AvatarUI* ui = SeatWidget("BidPanel");
    Step();
    EXPECT_FALSE(ui->isGamePlayAvatar);
    EXPECT_EQ(ui->GetAvatarIndex(), -1);
    EXPECT_FALSE(ui->IsNewAvater());
    EXPECT_EQ(ui->AvatarImage->sprite, "avatar/500");
    EXPECT_FALSE(Shown(ui->oldProfileFrame));
    // Goes through each seat number as well as -1, so the widget cannot match a turn by chance.
    for (int seat : {-1, 0, 1, 2, 3}) AvatarUI::PlayerTurnCallback.Raise(seat);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(ui->rt->localScale().x, 1);
    EXPECT_EQ(AvatarUI::LastPlayerToTurn.get(), nullptr);
}

TEST_F(AvatarLooks, EmptyLooksKeepTheSceneLookButTheSeatStillFollowsTurns) {
    // No looks are set here, so the record is still as the fixture reset it. The name is not
    // recorded either, as the empty playerNames entry below shows.
    AvatarUI* ui = SeatWidget(3);
    ui->AvatarName->SetText("Left");
    Step();
    EXPECT_EQ(ui->AvatarImage->sprite, "avatar/500");
    EXPECT_EQ(AvaterOfflineData::Instance().playerNames[3], "");
    AvatarUI::PlayerTurnCallback.Raise(3);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(ui->rt->localScale().x, 1.2f);
    // A turn of -1 belongs to no seat and lets the grown widget shrink again before the test ends.
    AvatarUI::PlayerTurnCallback.Raise(-1);
    RunFor(0.5);
}

TEST_F(AvatarLooks, ScoreBoxTakesThePlaceOfItsView) {
    AvatarUI* ui = SeatWidget("Board");
    Step();
    ui->SetScoreboxView(ProfileViewOptions::SIDE_BY_SIDE);
    EXPECT_TRUE(ui->scoreBox->gameObject()->activeSelf());
    EXPECT_EQ(ui->scoreBox->anchoredPosition(), ui->SidePanelPosition);
    // NONE leaves the box where the previous view put it.
    ui->SetScoreboxView(ProfileViewOptions::NONE);
    EXPECT_EQ(ui->scoreBox->anchoredPosition(), ui->SidePanelPosition);
    ui->SetScoreboxView(ProfileViewOptions::TOP_DOWN);
    EXPECT_EQ(ui->scoreBox->anchoredPosition(), ui->TopDownPosition);
    ui->HideScorePanel();
    EXPECT_FALSE(ui->scoreBox->gameObject()->activeSelf());
}

TEST_F(AvatarLooks, TopBidderWidgetTakesTheSeatsAvatar) {
    SetLooks({500, 6, 504, 503}, {-1, -1, -1, -1});
    AvatarUI* animated = SeatWidget(1);
    AvatarUI* picture = SeatWidget(2);
    AvatarUI* target = SeatWidget("TopBidder");
    Step();
    // The target starts with a picture, so the first copy has to switch it to animated mode and
    // the second has to switch it back and hide the character.
    animated->SetAvatarToTopBidder(target);
    EXPECT_TRUE(target->IsNewAvater());
    EXPECT_EQ(static_cast<int>(target->newAvater->GetName()), 6);
    picture->SetAvatarToTopBidder(target);
    EXPECT_FALSE(target->IsNewAvater());
    EXPECT_FALSE(target->newAvater->gameObject()->activeSelf());
    EXPECT_EQ(target->AvatarImage->sprite, "avatar/504");
}

}  // namespace
