/*
 * Checks the offline shop: which looks are in use, which items are unlocked, and how both are kept
 * in the preferences. The store component loads the stored id lists into two shared data objects,
 * one for avatars and frames and one for card backs and backgrounds, and writes changes back as
 * ids joined by underscores. Lists of looks in use have one place per seat, seat 0 being the
 * player. Further tests cover the random looks of the bots, the daily report and the lookups by
 * index.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/util/GameRandom.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using AnimAvater::AvaterOfflineData;
using PopupSystem::ShopOfflineData;
using PopupSystem::ShopOrbekServer;

namespace {

class ShopTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Both data objects outlive a test, so they are reset before and after each one. Otherwise
        // looks loaded by one test would appear as the starting state of the next.
        AvaterOfflineData::ResetForTests();
        ShopOfflineData::ResetForTests();
        auto* catalogue = engine::GameObject::Create("Sprites")->AddComponent<ShopItem::ShopSpriteRef>();
        // Three card backs make 0 to 2 the valid indexes; the lookup tests rely on that count.
        catalogue->cardBackgrounds = {"cardback/0", "cardback/1", "cardback/2"};
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        AvaterOfflineData::ResetForTests();
        ShopOfflineData::ResetForTests();
    }
    ShopOrbekServer* StartStore() {
        auto* store = engine::GameObject::Create("Shop")->AddComponent<ShopOrbekServer>();
        // The store loads its data when it starts, which happens in this step. A test that wants
        // to watch the load adds the component itself and leaves the step out.
        Step();
        return store;
    }
};

TEST_F(ShopTest, BeforeAnyLoadTheLooksAreEmpty) {
    EXPECT_TRUE(AvaterOfflineData::Instance().AvatarUsing.empty());
    EXPECT_TRUE(AvaterOfflineData::Instance().FrameUsing.empty());
    // The position in this list is the seat number, so seat 2 is the one at the top, opposite the
    // player.
    EXPECT_EQ(AvaterOfflineData::Instance().parents,
              (std::vector<std::string>{"PlayerBottom", "PlayerRight", "PlayerTop", "PlayerLeft"}));
    EXPECT_EQ(ShopOfflineData::Get().currentCardBack, -1);
}

TEST_F(ShopTest, WithNothingStoredTheDefaultsApplyAndTheCardBackIsZero) {
    std::vector<std::string> pictures;
    // The listener writes to a local vector, so it has to be removed before the test returns; the
    // event is static and would still hold it.
    auto token = ShopOfflineData::CardBackImageChanged.Add([&](const std::string& p) { pictures.push_back(p); });
    auto* store = StartStore();
    const auto& looks = AvaterOfflineData::Instance();
    EXPECT_EQ(looks.AvatarUsing[0], 500);
    EXPECT_EQ(looks.FrameUsing[0], -1);
    EXPECT_EQ(ShopOfflineData::Get().currentBackground, -1);
    // The raw field is -1 before a load, yet with nothing stored the load settles on card back 0,
    // so there is a picture to show from the beginning. The background has no such default and
    // stays at -1.
    EXPECT_EQ(ShopOfflineData::Get().CurrentCardBack(), 0);
    EXPECT_EQ(ShopOfflineData::Get().CurrentCardBackMP(), "cardback/0");
    EXPECT_FALSE(pictures.empty());
    EXPECT_TRUE(store->isLoadedOfflineMode);
    ShopOfflineData::CardBackImageChanged.Remove(token);
}

TEST_F(ShopTest, StoredLooksLoadWhenTheShopIsUpToDateOnceAndOfflineLoadRunsOnce) {
    engine::PlayerPrefs::SetInt("shop_uptodate", 1);
    // The four numbers belong to seats 0 to 3, while an unlock list such as "4_9" may have any
    // length. In the card back list the minus sign is part of the number: "2_-1_-1_-1" reads as 2,
    // -1, -1, -1.
    engine::PlayerPrefs::SetString("avatar_using_ids", "3_501_502_503");
    engine::PlayerPrefs::SetString("frame_unlocked", "4_9");
    engine::PlayerPrefs::SetString("card_back_using_ids", "2_-1_-1_-1");
    auto* store = engine::GameObject::Create("Shop")->AddComponent<ShopOrbekServer>();
    int loads = 0;
    store->DataLodded.Add([&] { ++loads; });
    store->LoadDataWhenOffline();
    // The repeated call must not load again, since that would raise the event a second time.
    store->LoadDataWhenOffline();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(AvaterOfflineData::Instance().AvatarUsing[0], 3);
    EXPECT_EQ(AvaterOfflineData::Instance().FrameUnlocks, (std::vector<int>{4, 9}));
    EXPECT_EQ(ShopOfflineData::Get().CurrentCardBack(), 2);
}

TEST_F(ShopTest, BotsGetTwoOfOneKindOfLookAndOneOfTheOtherAndSeatZeroIsKept) {
    auto* store = StartStore();
    auto& looks = AvaterOfflineData::Instance();
    std::set<std::vector<int>> avatarSeatSets;
    int twoFrames = 0;
    // A fixed seed makes the 300 draws the same on each run, so the counts checked at the end
    // cannot vary by chance.
    Korvel::GameRandom::Seed(7);
    for (int draw = 0; draw < 300; ++draw) {
        // The looks are put back before each draw so that a change can be recognised: avatars from
        // 500 up are the starting pictures, lower ids are drawn characters, and a frame of -1
        // means that none was given.
        looks.AvatarUsing = {500, 501, 502, 503};
        looks.FrameUsing = {-1, -1, -1, -1};
        store->RandomAvatarAndFrame();
        ASSERT_EQ(looks.AvatarUsing[0], 500);
        ASSERT_EQ(looks.FrameUsing[0], -1);
        std::vector<int> avatarSeats, frameSeats;
        for (int seat = 1; seat <= 3; ++seat) {
            const int avatar = looks.AvatarUsing[static_cast<std::size_t>(seat)];
            const int frame = looks.FrameUsing[static_cast<std::size_t>(seat)];
            if (avatar < 500) {
                ASSERT_TRUE(avatar >= 0 && avatar <= 7);
                avatarSeats.push_back(seat);
            }
            if (frame != -1) {
                ASSERT_TRUE(frame >= 0 && frame <= 21);
                frameSeats.push_back(seat);
            }
        }
        // Three looks are handed out per draw, split two to one between characters and frames.
        ASSERT_EQ(avatarSeats.size() + frameSeats.size(), 3u);
        // The first seat drawn decides by its parity: the partner (even) gives two frames, so seat 2 holds one of
        // them and the one character sits on a side seat; a side seat (odd) gives two characters and one frame.
        if (frameSeats.size() == 2) {
            ASSERT_TRUE(frameSeats[0] == 2 || frameSeats[1] == 2);
            ASSERT_TRUE(avatarSeats[0] % 2 == 1);
            ++twoFrames;
        }
        avatarSeatSets.insert(avatarSeats);
    }
    // The sets hold the seats that got characters. Seeing four or more different ones shows that
    // the draw does not keep to a few fixed seatings.
    EXPECT_GE(avatarSeatSets.size(), 4u);
    // The partner is drawn first in about a third of the loads.
    EXPECT_GT(twoFrames, 60);
    // A third of 300 is 100, with a standard deviation of about 8, so limits 40 away on either
    // side leave room for ordinary chance but would catch an even split, which gives about 150.
    EXPECT_LT(twoFrames, 140);
}

TEST_F(ShopTest, UsingItemsAreStoredPerSeatAndUnlocksAppendOnce) {
    auto* store = StartStore();
    store->SetUsingItem("avatar", 7, 2);
    // The whole list is written for a change to one seat: the third place becomes 7 and the other
    // three keep their defaults.
    EXPECT_EQ(engine::PlayerPrefs::GetString("avatar_using_ids"), "500_501_7_503");
    EXPECT_EQ(AvaterOfflineData::Instance().AvatarUsing[2], 7);
    // Seats run from 0 to 3, so 4 and -1 are the nearest invalid ones. The missing key shows that
    // neither call stored anything, and also that loading the defaults does not write them.
    store->SetUsingItem("frame", 5, 4);
    store->SetUsingItem("frame", 5, -1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("frame_using_ids"));
    // An id already owned is neither stored nor held twice.
    store->SetUnlockUpdate("frame", 4);
    store->SetUnlockUpdate("frame", 4);
    store->SetUnlockUpdate("frame", 9);
    EXPECT_EQ(engine::PlayerPrefs::GetString("frame_unlocked"), "4_9");
    EXPECT_EQ(AvaterOfflineData::Instance().FrameUnlocks, (std::vector<int>{4, 9}));
    store->SetUnlockUpdate("background", 2);
    store->SetUnlockUpdate("background", 2);
    // A repeated unlock leaves "2", not "2_2".
    EXPECT_EQ(engine::PlayerPrefs::GetString("background_unlocked"), "2");
    store->SetAdsUpdateIncrease("avatar", 3);
    EXPECT_EQ(store->GetAdsUpdate("avatar", 3), 1);
    // The count is kept per kind and id: "avatar", then "item_", then the id 3.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("avataritem_3"), 1);
}

TEST_F(ShopTest, IdListsConvertBothWays) {
    std::vector<int> ids;
    ShopOrbekServer::StrToIntList("", ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(ShopOrbekServer::ListToStr({}), "");
    std::vector<int> many(300);
    // The values run from -1 to 298, so the round trip covers a negative id, zero and numbers of
    // one to three digits.
    for (int i = 0; i < 300; ++i) many[static_cast<std::size_t>(i)] = i - 1;
    ShopOrbekServer::StrToIntList(ShopOrbekServer::ListToStr(many), ids);
    EXPECT_EQ(ids, many);
}

TEST_F(ShopTest, DailyCollectiblesReportGoesOutOncePerDay) {
    // The shared controller is created before the store starts, so that the rows sent during the
    // start are recorded and can be counted.
    QZ::StatsController* stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    engine::PlayerPrefs::SetInt("shop_uptodate", 1);
    auto* store = StartStore();
    EXPECT_EQ(stats->GetRecordedRows().size(), 9u);
    // Only the beginning of the row is compared; it carries avatar 500, the default for seat 0.
    EXPECT_TRUE(stats->GetRecordedRows()[3].starts_with("collectibles,1,avatar_in_use_today,500,false,"));
    store->UpdateDataClass();
    // The start has already sent today's nine rows, so a second update on the same day adds none.
    EXPECT_EQ(stats->GetRecordedRows().size(), 9u);
}

TEST_F(ShopTest, CatalogueAndPopupLookupsGiveNoneOutOfRange) {
    const auto* catalogue = ShopItem::ShopSpriteRef::Get();
    EXPECT_EQ(catalogue->GetCardBackgroundByIndex(-1), nullptr);
    // With three card backs, 3 is the first index past the end. A null pointer is the answer on
    // both sides of the range, so callers must check before reading the name.
    EXPECT_EQ(catalogue->GetCardBackgroundByIndex(3), nullptr);
    EXPECT_EQ(*catalogue->GetCardBackgroundByIndex(2), "cardback/2");
    auto* popups = engine::GameObject::Create("Popups")->AddComponent<PopupSystem::PopupManager>();
    auto* profile = engine::GameObject::Create("ProfilePopup");
    popups->allPopups = {profile};
    EXPECT_EQ(popups->Popup(PopupSystem::Popup::Profile), profile);
    // Only the profile popup is listed, so asking for another kind gives null rather than the
    // wrong object.
    EXPECT_EQ(popups->Popup(PopupSystem::Popup::RewardPopupView), nullptr);
    auto* background = engine::GameObject::Create("Dim");
    popups->background = background;
    popups->ShowBackground(false);
    EXPECT_FALSE(background->activeSelf());
}

}  // namespace
