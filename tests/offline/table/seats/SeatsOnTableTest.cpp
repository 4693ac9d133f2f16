// The four seats of the real offline table: their looks and names, the screen controller's seat operations on
// the rings, and the turn highlight driven by the table's effects.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/chat/KorvelParticalController.h"
#include "app/table/AnimAvaterScript.h"
#include "app/table/AvatarLoader.h"
#include "app/table/AvatarUI.h"
#include "cardgame/kit/Round.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"
#include "offline/table/KorvelUIManager.h"
#include "scenes/BootShop.h"
#include "scenes/OfflineTableScene.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using Korvel::AvatarLoader;
using Korvel::AvatarUI;
using Korvel::KorvelUIManager;

// Builds the table scene for real and reaches the seats through its KorvelUIManager. Tests that
// depend on stored preferences write them before calling Open, because the seats take their looks
// and names while the table is being set up.
class SeatsOnTable : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The looks sit in a shared instance that outlasts a test; the reset lets this test's
        // preferences be read.
        AnimAvater::AvaterOfflineData::ResetForTests();
    }
    // These statics belong to no scene object, so tearing the scene down would leave them set for
    // the next test.
    void TearDown() override {
        Korvel::KorvelPlayerPool::isShowingLiveMatch = nullptr;
        ZUNDRA_KIT::Round::isRevealTrump = false;
        ZUNDRA_KIT::Round::trumpCardType = ZUNDRA_KIT::CardType::NONE;
        UiFixture::TearDown();
    }
    /// The mini table with its rules card put away before the match starts: no deal runs.
    void Open() {
        Korvel::OfflineSession::CurrentGameMode = Korvel::GameMode::MINI;
        scenes::BuildBootShop();  // the boot scene's store and catalogue, which the seats read
        scenes::BuildOfflineTableScene(*engine::SceneManager::GetActiveScene());
        Step();
        ui = engine::GameObject::FindWithTag(KorvelUIManager::kTag)->GetComponent<KorvelUIManager>();
        ASSERT_NE(ui, nullptr);
        // Has to come before HideMiniRules: closing the rules card would run this action and set
        // the match going.
        ui->PostRulesAction = nullptr;
        ui->HideMiniRules();
        RunFor(0.4);
    }
    AvatarUI* Seat(int s) const { return ui->SeatAvatar(s); }
    AvatarLoader* Ring(int s) const { return ui->SeatLoader(s); }

    KorvelUIManager* ui = nullptr;
};

TEST_F(SeatsOnTable, EverySeatWearsItsLooksAndTheBotsInventedNames) {
    // The player's own choice, stored by the shop: character 3 in frame 5.
    engine::PlayerPrefs::SetInt("shop_uptodate", 1);
    // One id per seat, joined by underscores, with the player's first. The frame string has the
    // same form, and its -1 entries leave the other three seats without a chosen frame.
    engine::PlayerPrefs::SetString("avatar_using_ids", "3_500_501_502");
    engine::PlayerPrefs::SetString("frame_using_ids", "5_-1_-1_-1");
    Open();
    const auto& looks = AnimAvater::AvaterOfflineData::Instance();
    ASSERT_EQ(looks.AvatarUsing.size(), 4u);
    std::set<std::string> botNames;
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        AvatarUI* seat = Seat(s);
        ASSERT_NE(seat, nullptr);
        ASSERT_NE(Ring(s), nullptr);
        // The index held by the seat itself must agree with the seat number used to look it up.
        EXPECT_EQ(seat->GetAvatarIndex(), s);
        EXPECT_EQ(ui->SeatName(s), looks.playerNames[static_cast<std::size_t>(s)]);
        const int id = looks.AvatarUsing[static_cast<std::size_t>(s)];
        // Ids below 500 are the newer avatars, recognised by the name value of newAvater. From 500
        // up the avatar is a plain picture, so 501 shows the sprite "avatar/501".
        EXPECT_EQ(seat->IsNewAvater(), id < 500);
        if (id < 500)
            EXPECT_EQ(static_cast<int>(seat->newAvater->GetName()), id);
        else
            EXPECT_EQ(seat->AvatarImage->sprite, "avatar/" + std::to_string(id));
        if (s > 0) botNames.insert(ui->SeatName(s));
    }
    EXPECT_EQ(ui->SeatName(0), "You");
    EXPECT_EQ(looks.AvatarUsing[0], 3);
    EXPECT_TRUE(Seat(0)->newProfileFrameTop->gameObject()->activeSelf());
    EXPECT_EQ(Seat(0)->newProfileFrameTop->sprite, "frame/5");
    // Three names went into the set, so a size of three proves that no two bots share one.
    EXPECT_EQ(botNames.size(), 3u);
    EXPECT_EQ(botNames.count(""), 0u);
}

TEST_F(SeatsOnTable, SeatOperationsWorkTheRings) {
    Open();
    // The ring is full as soon as loading is shown, and hiding it empties it without waiting for
    // the remaining time.
    ui->ShowAvatarLoad(1);
    EXPECT_FLOAT_EQ(Ring(1)->loader->fillAmount(), 1);
    RunFor(8);
    ui->HideAvatarLoad(1);
    EXPECT_FLOAT_EQ(Ring(1)->loader->fillAmount(), 0);

    ui->SetDealerIndicator(2, true);
    EXPECT_TRUE(Ring(2)->Dealer->activeSelf());
    ui->SetDealerIndicator(2, false);
    EXPECT_FALSE(Ring(2)->Dealer->activeSelf());

    // Two glows are lit so that the next call can be seen to clear both the bidder's own and
    // another seat's.
    ui->SetGlowInAvatar(1, true);
    ui->SetGlowInAvatar(3, true);
    EXPECT_TRUE(Ring(1)->Glow->activeSelf());
    ui->SetTopBidderIndicator(3, true, "21", 4);  // the top bidder's bubble; every turn glow goes
    EXPECT_TRUE(Ring(3)->BidHolder->activeSelf());
    EXPECT_EQ(Ring(3)->BidTxt->text(), "21");
    EXPECT_FALSE(Ring(1)->Glow->activeSelf());
    EXPECT_FALSE(Ring(3)->Glow->activeSelf());
    ui->SetTopBidderIndicator(3, false, "21", 4);
    EXPECT_FALSE(Ring(3)->BidHolder->activeSelf());

    ui->SetAvatar(2, 0, "Pia");  // a resumed match's saved name
    EXPECT_EQ(ui->SeatName(2), "Pia");
    ui->SetAvatar(7, 0, "Nobody");  // no such seat: nothing
}

TEST_F(SeatsOnTable, TheChooserChangesThePlayersFrameThroughTheStoreOnOk) {
    Open();
    ASSERT_TRUE(Click(Seat(0)->avatarButton->gameObject()));
    auto* chooser = Profile::ProfilePopup::Instance.get();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->view->activeSelf());
    auto* store = PopupSystem::ShopPopup::instance.get();
    ASSERT_NE(store, nullptr);
    // Leads from the chooser to the store: the chooser's view is hidden while the store is open
    // and returns when the store closes.
    chooser->OnSelectBtn();
    RunFor(0.5);
    EXPECT_TRUE(store->gameObject()->activeSelf());
    EXPECT_FALSE(chooser->view->activeSelf());
    store->OnFrameCategoryClick();
    Step();  // the frame page's rows start
    // Frame 7 is owned; its row offers Equip, which in quick-update mode goes to the chooser.
    PopupSystem::ShopOrbekServer::Get()->SetUnlockUpdate("frame", 7);
    // Frame 7 was unlocked after the rows had started, so the event is raised again to make them
    // show the new state before the button is read.
    PopupSystem::ShopPopup::OnShopOpen.Raise();
    ShopItem::ShopFrameItem* seven = nullptr;
    for (auto* row : store->frameObj->GetComponentsInChildren<ShopItem::ShopFrameItem>())
        if (row->frameIndex == 7) seven = row;
    ASSERT_NE(seven, nullptr);
    ASSERT_EQ(seven->Shown(), ShopItem::ShopItemBtn::Equip);
    ASSERT_TRUE(Click(seven->buttons[0].get()));
    // At this point Equip has only marked frame 7 in the chooser. The stored looks and the seat
    // are checked after OK is pressed.
    EXPECT_EQ(chooser->selectedFrameIndex, 7);
    store->OnCloseBtnClick();
    EXPECT_TRUE(chooser->view->activeSelf());
    ASSERT_TRUE(Click(chooser->okayBtn->gameObject()));
    EXPECT_FALSE(chooser->view->activeSelf());
    EXPECT_EQ(AnimAvater::AvaterOfflineData::Instance().FrameUsing[0], 7);
    // The player's entry comes first. Including the underscore keeps a longer id such as 70 from
    // matching.
    EXPECT_TRUE(engine::PlayerPrefs::GetString("frame_using_ids").starts_with("7_"));
    // The two kinds of avatar draw their frame on different images, so the one in use has to be
    // picked first.
    engine::Image* shown = Seat(0)->IsNewAvater() ? Seat(0)->newProfileFrameTop.get() : Seat(0)->oldProfileFrame.get();
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_EQ(shown->sprite, "frame/7");
}

TEST_F(SeatsOnTable, PlayersChosenNameSurvivesARestoreOfNames) {
    engine::PlayerPrefs::SetString(AvatarUI::kNameKey, "Kim");
    Open();
    // For seat 0 the stored name wins over the one passed in, whereas another seat takes the given
    // name, as "Pia" does above.
    ui->SetAvatar(0, 0, "Bot");
    EXPECT_EQ(ui->SeatName(0), "Kim");
}

TEST_F(SeatsOnTable, TurnAnnouncedByTheTableEffectsGrowsTheSeatUntilTheNextTable) {
    Open();
    auto* effects = Korvel::KorvelParticalController::Get();
    ASSERT_NE(effects, nullptr);
    // Announcing a turn grows that seat to 1.2 times its size; the next announcement has to shrink
    // it again as well as grow the new one.
    effects->PlayTimeBurst(2);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Seat(2)->rt->localScale().x, 1.2f);
    effects->PlayTimeBurst(3);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Seat(2)->rt->localScale().x, 1);
    EXPECT_FLOAT_EQ(Seat(3)->rt->localScale().x, 1.2f);
    EXPECT_EQ(AvatarUI::LastPlayerToTurn.get(), Seat(3));

    // The table goes while seat 3 is grown; the next table's first turn must not reach it.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        engine::Object::Destroy(root);
    Step();
    // Both are static and outlive the scene. The handle reads as empty once its seat is destroyed,
    // and the seats must have taken their listeners out, or the next turn would call into objects
    // that no longer exist.
    EXPECT_FALSE(AvatarUI::LastPlayerToTurn);
    EXPECT_TRUE(Korvel::KorvelParticalController::PlayerTurnCallback.Empty());
    // Opening again points ui at the new table's controller, so Seat below refers to the new
    // seats.
    Open();
    Korvel::KorvelParticalController::Get()->PlayTimeBurst(1);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Seat(1)->rt->localScale().x, 1.2f);
    // Ends the turn with no seat to follow, and the grown seat still has to go back to its size.
    Korvel::KorvelParticalController::Get()->StopTimeBurst();
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Seat(1)->rt->localScale().x, 1);
}

}  // namespace
