#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/profile/ProfilePopup.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/PopupManager.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "lobby/store/ChooserLinks.h"
#include "lobby/store/PreviewPopup.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using AnimAvater::AvaterOfflineData;
using engine::GameObject;
using platform::vendors::AdScreen;
using platform::vendors::VendorSettings;
using PopupSystem::ShopOfflineData;
using PopupSystem::ShopOrbekServer;
using PopupSystem::ShopPopup;
using ShopItem::ShopItemBtn;

namespace {

// GoogleTest builds a new fixture object for each test, so the pointers below start as null every
// time. The statics behind them do not, which is why SetUp and TearDown both reset the offline
// data.
class StoreTest : public korvel::test::EngineFixture {
protected:
    // The offline data is reset before a component exists, so nothing can start on looks left by
    // an earlier test. The closing Step() lets the scene start before the test body adds its rows.
    void SetUp() override {
        EngineFixture::SetUp();
        AvaterOfflineData::ResetForTests();
        ShopOfflineData::ResetForTests();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        auto* catalogue = GameObject::Create("Sprites")->AddComponent<ShopItem::ShopSpriteRef>();
        for (int i = 0; i < 22; ++i) catalogue->allFrames.push_back("frame/" + std::to_string(i));
        // Picture avatars are numbered from 500, so 24 entries give the ids 500 to 523: 504 is
        // entry 4, while 599 has no picture. The fallback test relies on this range, so take care
        // when changing the count.
        for (int i = 0; i < 24; ++i) catalogue->allSpriteAvatars.push_back("avatar/" + std::to_string(500 + i));
        for (int i = 0; i < 8; ++i) catalogue->gameBackgrounds.push_back("bg/" + std::to_string(i));
        for (int i = 0; i < 8; ++i) catalogue->cardBackgrounds.push_back("back/" + std::to_string(i));
        store = GameObject::Create("Shop")->AddComponent<ShopOrbekServer>();
        popups = GameObject::Create("Popups")->AddComponent<PopupSystem::PopupManager>();
        GameObject* storeObject = GameObject::Create("Store");
        shop = storeObject->AddComponent<ShopPopup>();
        GameObject* previewObject = GameObject::Create("Preview");
        preview = previewObject->AddComponent<ShopItem::PreviewPopup>();
        // Both previews begin hidden, so a test that finds one active knows that the code under
        // test opened it.
        previewObject->SetActive(false);
        GameObject* spriteObject = GameObject::Create("SpritePreview");
        spriteObject->AddComponent<PopupSystem::SpritePreviewPopup>();
        spriteObject->SetActive(false);
        dim = GameObject::Create("Dim");
        popups->background = dim;
        // The position in this list tells which popup it is: 1 is the store, 2 the avatar preview
        // and 5 the picture preview. The null places belong to popups that are not built here. A
        // test clears place 1 to take the store away.
        popups->allPopups = {nullptr, storeObject, previewObject, nullptr, nullptr, spriteObject};
        Step();
    }
    // Puts back what outlives the scene. Were quickUpdateProfile left true by a test that stopped
    // halfway, rows in the next test would edit the tapped seat instead of seat 0.
    void TearDown() override {
        VendorSettings::Set("ironsource", "rewardedvideo", {});
        ShopPopup::quickUpdateProfile = false;
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        AvaterOfflineData::ResetForTests();
        ShopOfflineData::ResetForTests();
    }
    /// The ad facade with a mediation network whose rewarded video is or is not ready.
    void Ads(bool ready) {
        // The facade is built on the first call and kept for later ones. It is not part of SetUp
        // because one test needs to tap a watch button while no facade exists at all.
        if (!hub) {
            GameObject* holder = GameObject::Create("SAFManager");
            holder->AddComponent<StandaloneFeatures::AdManager>();
            mediation = holder->AddComponent<StandaloneFeatures::IronSourceAdManager>();
            hub = holder->AddComponent<StandaloneFeatures::SAFManager>();
            Step();
        }
        // The order matters: the new settings go in first, the video from an earlier call is
        // destroyed, and only then is one loaded. That is how a test can call Ads(false) and later
        // Ads(true) and get a different answer.
        VendorSettings::Set("ironsource", "rewardedvideo", {.fill = ready, .rewardSeconds = 5});
        platform::vendors::MediationStandIn::Shared().rewarded.Destroy();
        mediation->LoadRewardedVideo();
    }
    /// Watches the video on screen to its reward, or closes it early.
    void Watch(bool toTheEnd) {
        // A fatal assertion in a helper ends only the helper, so the calling test goes on and its
        // later expectations fail as well when no video is on screen.
        ASSERT_NE(AdScreen::Current(), nullptr);
        // The reward comes after the 5 seconds set in Ads(), so 5.1 seconds pass it by a small
        // margin and 1 second stops well short of it.
        RunFor(toTheEnd ? 5.1 : 1.0);
        AdScreen::Close();
    }
    template <class Row>
    Row* MakeRow() {
        // The row is a child of the store's object, so hiding the store hides the row with it. The
        // caller must set the row's index and type before the next Step(), since the row picks its
        // button when it starts.
        GameObject* go = GameObject::Create("Row", shop->gameObject());
        auto* row = go->AddComponent<Row>();
        // Places 0 to 3 follow the values of ShopItemBtn, and Only() relies on the same order.
        for (int b = 0; b < 4; ++b) row->buttons[static_cast<std::size_t>(b)] = GameObject::Create("B", go);
        row->adsText = GameObject::Create("Ads", go)->AddComponent<engine::Text>();
        row->coinText = GameObject::Create("Coins", go)->AddComponent<engine::Text>();
        return row;
    }
    /// The rows of one counter, or every row when `counter` is empty, in the order counted.
    std::vector<std::string> Rows(const std::string& counter) const {
        std::vector<std::string> out;
        for (const auto& row : stats->GetRecordedRows()) {
            // The comma is part of the match, so a counter whose name merely begins with the
            // wanted one is left out.
            if (!counter.empty() && !row.starts_with(counter + ",")) continue;
            // counter, count and the five levels
            std::size_t end = 0;
            // Each turn moves `end` to the next comma, and the seventh one closes the fifth level.
            // Empty levels count too: "ads,10,complete,,store,rewarded," holds seven fields, the
            // last of them empty. A row with fewer than seven commas ends at npos and is kept
            // whole.
            for (int i = 0; i < 7 && end != std::string::npos; ++i) end = row.find(',', end + 1);
            out.push_back(row.substr(0, end));
        }
        return out;
    }
    // Checks all four buttons, not just the expected one, so two buttons showing at once fail as
    // well. The row's own Shown() must agree with what is on screen.
    static bool Only(const ShopItem::ShopItemRow* row, ShopItemBtn shown) {
        for (int b = 0; b < 4; ++b)
            if (row->buttons[static_cast<std::size_t>(b)]->activeSelf() != (b == static_cast<int>(shown))) return false;
        return row->Shown() == shown;
    }

    QZ::StatsController* stats = nullptr;
    ShopOrbekServer* store = nullptr;
    PopupSystem::PopupManager* popups = nullptr;
    ShopPopup* shop = nullptr;
    ShopItem::PreviewPopup* preview = nullptr;
    GameObject* dim = nullptr;
    // Null until the first Ads() call.
    StandaloneFeatures::SAFManager* hub = nullptr;
    StandaloneFeatures::IronSourceAdManager* mediation = nullptr;
};

TEST_F(StoreTest, EachRowShowsExactlyOneButtonByUseOwnershipAndAdsCount) {
    // A counter's key is the item type, then "item_" and the index. With 3 of 10 ads seen,
    // background 2 must read "3/10".
    engine::PlayerPrefs::SetInt("backgrounditem_2", 3);
    engine::PlayerPrefs::SetInt("card_backitem_4", 5);  // reached its total: offered before a load owns it
    AvaterOfflineData::Instance().FrameUnlocks = {6};
    ShopOfflineData::Get().currentBackground = 1;
    auto* inUse = MakeRow<ShopItem::GameBackgroundItem>();
    // Equal to currentBackground, so this row is the one in use and must also register itself as
    // usingItem.
    inUse->myIndex = 1;
    auto* counting = MakeRow<ShopItem::GameBackgroundItem>();
    counting->myIndex = 2;
    auto* reached = MakeRow<ShopItem::ShopCardItem>();
    reached->myIndex = 4;
    auto* owned = MakeRow<ShopItem::ShopFrameItem>();
    owned->frameIndex = 6;
    auto* priced = MakeRow<ShopItem::ShopFrameItem>();
    priced->frameIndex = 7;
    // A price is not derived from ownership here: the row is told to start on its buy button.
    priced->currentBtn = ShopItemBtn::Buy;
    Step();
    EXPECT_TRUE(Only(inUse, ShopItemBtn::Using));
    EXPECT_EQ(ShopItem::GameBackgroundItem::usingItem.get(), inUse);
    EXPECT_TRUE(Only(counting, ShopItemBtn::WatchAds));
    EXPECT_EQ(counting->adsText->text(), "3/10");
    EXPECT_TRUE(Only(reached, ShopItemBtn::Equip));
    EXPECT_EQ(reached->mytype, "card_back");
    // No card image was attached to this row, and it must still start and show its button.
    EXPECT_EQ(reached->cardImg.get(), nullptr);
    EXPECT_TRUE(Only(owned, ShopItemBtn::Equip));
    EXPECT_TRUE(Only(priced, ShopItemBtn::Buy));
    EXPECT_EQ(priced->coinText->text(), "300");
    // Tapping buy must leave the row as it was, neither owned nor equipped.
    priced->OnBuyClick();
    EXPECT_TRUE(Only(priced, ShopItemBtn::Buy));
}

TEST_F(StoreTest, TheTenthAdUnlocksABackgroundAndEquippingMovesUsing) {
    // One ad short of the total of 10, so a single watched video reaches it.
    engine::PlayerPrefs::SetInt("backgrounditem_3", 9);
    ShopOfflineData::Get().currentBackground = 1;
    auto* one = MakeRow<ShopItem::GameBackgroundItem>();
    one->myIndex = 1;
    auto* three = MakeRow<ShopItem::GameBackgroundItem>();
    three->myIndex = 3;
    Step();
    EXPECT_EQ(three->adsText->text(), "9/10");
    Ads(true);
    three->OnWatchAdsClick();
    Watch(true);
    // Crossing the total does several things at once: the count goes from 9 to 10, the id joins
    // the unlocked list, the button turns to equip and one unlock row is counted. Comparing the
    // whole collectibles list, not just its last row, shows that nothing else was counted there.
    EXPECT_EQ(store->GetAdsUpdate("background", 3), 10);
    EXPECT_EQ(engine::PlayerPrefs::GetString("background_unlocked"), "3");
    EXPECT_TRUE(Only(three, ShopItemBtn::Equip));
    EXPECT_EQ(Rows("collectibles"), std::vector<std::string>{"collectibles,10,background_unlock_sucess,3,,,"});
    EXPECT_EQ(Rows("ads").back(), "ads,10,complete,,store,rewarded,");
    EXPECT_EQ(Rows("button").back(), "button,1,background_watch_ads,3_3,,,");

    // Equipping moves the mark between two rows: row 3 turns to using and row 1, which held it,
    // falls back to equip. The change row names the old and then the new id, 1 and 3.
    three->OnEnquepClick();
    EXPECT_TRUE(Only(three, ShopItemBtn::Using));
    EXPECT_TRUE(Only(one, ShopItemBtn::Equip));
    EXPECT_EQ(ShopOfflineData::Get().currentBackground, 3);
    EXPECT_TRUE(engine::PlayerPrefs::GetString("background_using_ids").starts_with("3_"));
    EXPECT_EQ(Rows("collectibles").back(), "collectibles,1,background_change,1,3,,");
    EXPECT_EQ(Rows("button").back(), "button,1,background_use,3_3,lobby,PlayerBottom,");
    EXPECT_TRUE(AvaterOfflineData::Instance().somethingChangeInStore);
}

TEST_F(StoreTest, NoVideoAndAClosedVideoLeaveTheCountAndCountTheirRows) {
    // A count above zero lets the test tell the frame's own count apart from a fixed 1 in the ads
    // row.
    engine::PlayerPrefs::SetInt("frameitem_5", 4);
    auto* frame = MakeRow<ShopItem::ShopFrameItem>();
    frame->frameIndex = 5;
    auto* background = MakeRow<ShopItem::GameBackgroundItem>();
    background->myIndex = 5;
    Step();
    // The tap must survive a missing facade and be counted with 0, just as when the network exists
    // but has no video.
    frame->OnWatchAdsClick();  // no ad facade at all
    EXPECT_EQ(Rows("ads").back(), "ads,0,failed,don't load,store,rewarded,");
    Ads(false);
    background->OnWatchAdsClick();
    EXPECT_EQ(Rows("ads").back(), "ads,0,failed,don't load,store,rewarded,");
    // Loads a video after the refusal above. Closing it after 1 second earns no reward, so the row
    // says "skipped" instead of "don't load".
    Ads(true);
    frame->OnWatchAdsClick();
    Watch(false);
    EXPECT_EQ(Rows("ads").back(), "ads,4,failed,skipped,store,rewarded,") << "the frame's own count, not 1";
    Ads(true);
    background->OnWatchAdsClick();
    Watch(false);
    // The background row reports 1 although its stored count is 0, while the frame row reported
    // its stored 4.
    EXPECT_EQ(Rows("ads").back(), "ads,1,failed,skipped,store,rewarded,");
    // Neither a refused nor a skipped video may change the stored counts.
    EXPECT_EQ(store->GetAdsUpdate("frame", 5), 4);
    EXPECT_EQ(store->GetAdsUpdate("background", 5), 0);
}

TEST_F(StoreTest, OnePictureAvatarAdUnlocksItAndOneTapStartsOneAdAfterManyOpenings) {
    // The four seats wear 500 to 503, so 504 is not in use and the row starts on its watch button.
    AvaterOfflineData::Instance().AvatarUsing = {500, 501, 502, 503};
    auto* row = MakeRow<ShopItem::ShopProfileItem>();
    row->spriteAvatarIndex = 504;
    GameObject* tap = GameObject::Create("Tap", row->gameObject());
    row->AvatarButton = tap->AddComponent<engine::Button>();
    Step();
    EXPECT_EQ(row->adsText->text(), "0/1");
    // Opens the store five times over. If each opening added another listener to the tile's
    // button, the single tap below would count five or more button rows.
    for (int i = 0; i < 5; ++i) ShopPopup::OnShopOpen.Raise();
    Ads(true);
    const auto before = Rows("button").size();
    row->AvatarButton->onClick.Invoke();
    EXPECT_EQ(Rows("button").size(), before + 1);
    EXPECT_EQ(Rows("button").back(), "button,1,avatar_sprite_watch_ads,504_8,,,");
    // Remembers how many rows of all counters exist before the reward, so the slice taken later
    // holds just what the reward added, in order.
    const auto counted = Rows("").size();
    Watch(true);
    EXPECT_TRUE(Only(row, ShopItemBtn::Equip));
    EXPECT_EQ(engine::PlayerPrefs::GetString("avatar_unlocked"), "504");
    const auto all = Rows("");
    // The offset cast is needed because iterator arithmetic is signed while size() is not.
    const std::vector<std::string> reward(all.begin() + static_cast<std::ptrdiff_t>(counted), all.end());
    EXPECT_EQ(reward, (std::vector<std::string>{"ads,1,complete,,store,rewarded,",
                                                "collectibles,1,avatar_sprite_unlock_sucess,504,,,"}))
        << "the ads row first, counted with 1";
    int selected = -1;
    // The callback list is static and the lambda refers to a local variable, so the token must be
    // removed before the test returns.
    auto token = ShopItem::ShopProfileItem::AvatarSelectedCallback.Add([&](int id) { selected = id; });
    row->OnEnquepClick();
    EXPECT_EQ(selected, 504);
    EXPECT_EQ(AvaterOfflineData::Instance().AvatarUsing[0], 504);
    EXPECT_EQ(Rows("button").back(), "button,1,avatar_sprite_use,504_8,lobby,PlayerBottom,");
    ShopItem::ShopProfileItem::AvatarSelectedCallback.Remove(token);
    row->OnUsingBtnClick();  // a toast only
    EXPECT_TRUE(Only(row, ShopItemBtn::Using));
}

TEST_F(StoreTest, QuickUpdateEditsTheTappedSeatUntilTheStoreCloses) {
    auto& looks = AvaterOfflineData::Instance();
    // Seat 2 wears frame 8 and is the seat being edited; seat 0 wears none. The same row therefore
    // shows "using" in quick update and "equip" in the lobby.
    looks.FrameUsing = {-1, -1, 8, -1};
    looks.FrameUnlocks = {3, 8};
    looks.editProfileIndex = 2;
    auto* eight = MakeRow<ShopItem::ShopFrameItem>();
    eight->frameIndex = 8;
    auto* three = MakeRow<ShopItem::ShopFrameItem>();
    three->frameIndex = 3;
    Step();
    std::vector<int> picked;
    auto token = ShopItem::ShopFrameItem::FrameSelectedCallback.Add([&](int id) { picked.push_back(id); });
    int exits = 0;
    // The second argument opens the store in quick update, and the first runs once when that
    // opening ends.
    shop->ShowPanel([&] { ++exits; }, true);
    RunFor(0.5);
    EXPECT_TRUE(Only(eight, ShopItemBtn::Using));
    // In quick update an equip is only reported through the callback. The change row still names
    // the edited seat's old frame and the new one, 8 and 3, but nothing is saved to PlayerPrefs.
    three->OnEnquepClick();
    EXPECT_EQ(picked, std::vector<int>{3});
    EXPECT_EQ(Rows("collectibles").back(), "collectibles,1,frame_change,8,3,,");
    EXPECT_EQ(Rows("button").back(), "button,1,frame_use,3_3,in_game,PlayerTop,");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("frame_using_ids")) << "the chooser applies it on OK";
    shop->OnCloseBtnClick();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(ShopPopup::quickUpdateProfile);
    // Opened later from the lobby, the rows show and change seat 0's looks.
    shop->ShowPanel({}, false);
    RunFor(0.5);
    EXPECT_TRUE(Only(eight, ShopItemBtn::Equip));
    eight->OnEnquepClick();
    // The list has not grown: outside quick update the row changes the looks itself and does not
    // raise the callback.
    EXPECT_EQ(picked, std::vector<int>{3});
    EXPECT_EQ(looks.FrameUsing[0], 8);
    EXPECT_EQ(Rows("button").back(), "button,1,frame_use,8_8,lobby,PlayerBottom,");
    ShopItem::ShopFrameItem::FrameSelectedCallback.Remove(token);
}

TEST_F(StoreTest, TheStoreOpensOnAvatarsAndCountsItsTabsShowAndHide) {
    std::vector<GameObject*> pages;
    for (const char* name : {"Avatars", "Frames", "Themes", "Cards"}) pages.push_back(GameObject::Create(name));
    shop->avatarObj = pages[0];
    shop->frameObj = pages[1];
    shop->themeObj = pages[2];
    shop->cardObj = pages[3];
    // Each of the four tabs owns two neighbouring objects. The frame tab is number 1, so it uses 2
    // and 3: the first shows when the tab is selected, the second when it is not.
    for (int i = 0; i < 8; ++i) shop->topButtons.push_back(GameObject::Create("Tab"));
    GameObject* lobbyOnly = GameObject::Create("LobbyOnly");
    shop->hideCatagoryInGame = {lobbyOnly};
    shop->ShowPanel({}, false);
    RunFor(0.5);
    shop->OnFrameCategoryClick();
    EXPECT_TRUE(pages[1]->activeSelf());
    EXPECT_FALSE(pages[0]->activeSelf());
    EXPECT_TRUE(shop->topButtons[2]->activeSelf());
    EXPECT_FALSE(shop->topButtons[3]->activeSelf());
    EXPECT_FALSE(shop->topButtons[0]->activeSelf());
    shop->OnCloseBtnClick();
    // The pages are not children of the store here, so their own active flags can be read after it
    // has hidden.
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(pages[0]->activeSelf());
    const auto buttons = Rows("button");
    EXPECT_EQ(buttons.back(), "button,1,store,avatar,,,") << "the close goes back to the avatar tab";
    EXPECT_EQ(Rows("popup").back(), "popup,1,store,hide,False,,");
    // Opening at the table hides what hideCatagoryInGame lists and marks the button row "in_game".
    shop->ShowPanel({}, true);
    RunFor(0.5);
    EXPECT_FALSE(lobbyOnly->activeSelf());
    EXPECT_EQ(Rows("button").back(), "button,1,store,,in_game,,");
    EXPECT_EQ(shop->categoryPositionPerBtn, 0.5f);
    // The collectables row wraps to its first slot.
    ShopItem::CollectablesRow collect;
    GameObject* slots[3] = {GameObject::Create("S0"), GameObject::Create("S1"), GameObject::Create("S2")};
    for (int i = 0; i < 3; ++i) collect.itemsPos[static_cast<std::size_t>(i)] = slots[i]->transform();
    // With three slots the steps go 0, 1, 2 and back to 0, so a fourth item would share the first
    // slot instead of running past the array.
    for (int i = 0; i < 3; ++i) collect.Next();
    EXPECT_EQ(collect.RowParent(), slots[0]->transform());
}

TEST_F(StoreTest, TheAnimatedAvatarPreviewUnlocksAtItsTotalAndEquipsFromTheLobby) {
    // The avatar needs 20 ads, so it starts one short at 19. Esme is character 4, the number seen
    // in this key, in the counted rows and in AvatarUsing.
    engine::PlayerPrefs::SetInt("avataritem_4", 19);
    AvaterOfflineData::Instance().AvatarUsing = {500, 501, 502, 503};
    preview->maxAdsText = GameObject::Create("Max", preview->gameObject())->AddComponent<engine::Text>();
    preview->showedAdsText = GameObject::Create("Shown", preview->gameObject())->AddComponent<engine::Text>();
    preview->watchAdsText = GameObject::Create("Watch", preview->gameObject());
    preview->equipText = GameObject::Create("Equip", preview->gameObject());
    GameObject* view = GameObject::Create("View");
    auto* character = view->AddComponent<AnimAvater::AnimAvaterScript>();
    character->myType = AnimAvater::AnimAvaters::Esme;
    // The preview takes the store's place on screen, so the store is hidden by hand before the
    // preview is opened directly.
    shop->gameObject()->SetActive(false);
    preview->ShowPanel(AnimAvater::AnimAvaters::Esme, character);
    EXPECT_EQ(preview->maxAdsText->text(), "Watch 20 Ads to unlock this avatar.");
    EXPECT_EQ(preview->showedAdsText->text(), "19/20");
    Ads(true);
    preview->OnWatchBtnClick();
    Watch(true);
    EXPECT_EQ(preview->showedAdsText->text(), "20/20");
    // The same button has two jobs, chosen by isEquipEnable: while it is false a tap starts an ad,
    // and once the total is reached a tap equips.
    EXPECT_TRUE(preview->isEquipEnable);
    EXPECT_TRUE(preview->equipText->activeSelf());
    EXPECT_EQ(Rows("collectibles").back(), "collectibles,20,avatar_animation_unlock_sucess,4,,,");
    EXPECT_EQ(Rows("ads").back(), "ads,20,complete,,store,rewarded,");
    int equipped = -1;
    auto token = ShopItem::PreviewPopup::AvatarEquipCallback.Add([&](int id) { equipped = id; });
    // This second tap starts no ad. It sets seat 0 to character 4, raises the callback and closes
    // the preview with its dimmed background.
    preview->OnWatchBtnClick();
    EXPECT_EQ(equipped, 4);
    EXPECT_EQ(AvaterOfflineData::Instance().AvatarUsing[0], 4);
    EXPECT_FALSE(dim->activeSelf());
    EXPECT_FALSE(preview->gameObject()->activeSelf());
    EXPECT_FALSE(shop->gameObject()->activeSelf()) << "after an equip the store stays closed";
    ShopItem::PreviewPopup::AvatarEquipCallback.Remove(token);
    // Opened again it starts in the watch state; closing without an equip shows the store again.
    preview->ShowPanel(AnimAvater::AnimAvaters::Esme, character);
    EXPECT_FALSE(preview->isEquipEnable);
    preview->OnCloseBtnClick();
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_EQ(Rows("popup").back(), "popup,1,avatar_preview,hide,,,");
}

TEST_F(StoreTest, TheChooserOpensTheStoreInQuickUpdateAndTakesItsFrameBeforeTheAvatarOnOk) {
    GameObject* chooserObject = GameObject::Create("Chooser");
    auto* chooser = chooserObject->AddComponent<Profile::ProfilePopup>();
    // The links are what connect the chooser to the store; with them in place OnSelectBtn opens it
    // and picks made there come back here.
    chooserObject->AddComponent<ShopItem::ChooserLinks>();
    auto& looks = AvaterOfflineData::Instance();
    looks.FrameUsing = {-1, -1, -1, -1};
    looks.AvatarUsing = {500, 501, 502, 503};
    looks.FrameUnlocks = {9};
    looks.editProfileIndex = 3;
    auto* frameRow = MakeRow<ShopItem::ShopFrameItem>();
    frameRow->frameIndex = 9;
    Step();
    // Both callbacks write to one list, so the order in which OK calls them can be compared.
    std::vector<std::string> calls;
    int closes = 0;
    chooser->ShowPanel(
        false, "Left", "avatar/503", {}, 0, -1,
        [&](int picture, int character) {
            calls.push_back("avatar " + std::to_string(picture) + " " + std::to_string(character));
        },
        [&](int frame) { calls.push_back("frame " + std::to_string(frame)); }, {}, [&] { ++closes; });
    chooser->OnSelectBtn();
    RunFor(0.5);
    EXPECT_TRUE(ShopPopup::quickUpdateProfile);
    frameRow->OnEnquepClick();
    // The frame is only held by the chooser for now; `calls` stays empty until OK.
    EXPECT_EQ(chooser->selectedFrameIndex, 9);
    AnimAvater::AnimAvaterScript::ClickAtUpdateProfile(AnimAvater::AnimAvaters::Bodo);
    shop->OnCloseBtnClick();  // back to the chooser
    EXPECT_FALSE(chooser->isPart2Opened);
    // Closing the store is not closing the chooser, so the chooser's own close callback has not
    // run.
    EXPECT_EQ(closes, 0);
    chooser->OnOkBtn();
    // The frame is handed over first. Picking a character leaves no picture, hence -1, followed by
    // 1 for Bodo.
    EXPECT_EQ(calls, (std::vector<std::string>{"frame 9", "avatar -1 1"}));
    EXPECT_EQ(closes, 1);
}

TEST_F(StoreTest, APictureTileWithoutItsPictureShowsAndHandsOnPictureAvatarZero) {
    GameObject* chooserObject = GameObject::Create("Chooser");
    auto* chooser = chooserObject->AddComponent<Profile::ProfilePopup>();
    GameObject* tileObject = GameObject::Create("Tile");
    auto* tile = tileObject->AddComponent<ShopItem::ProfilePopupItem>();
    tile->img = GameObject::Create("Img", tileObject)->AddComponent<engine::Image>();
    Step();
    struct Case {
        int id;
        const char* shown;
        int index;
    };
    // Id 503 is inside the catalogue and stays. Id 599 lies past its end and 3 lies below 500, so
    // both become 500, and the picture shown and the index handed on must always agree.
    for (const Case& c : {Case{503, "avatar/503", 503}, Case{599, "avatar/500", 500}, Case{3, "avatar/500", 500}}) {
        SCOPED_TRACE(c.id);
        tile->SetAvatar(c.id);
        EXPECT_EQ(tile->img->sprite, c.shown);
        EXPECT_EQ(tile->GetIndex(), c.index);
        tile->OnItemClick();
        EXPECT_EQ(chooser->previewAvatar, c.shown);
        EXPECT_EQ(chooser->newSprite, c.index);
    }
}

TEST_F(StoreTest, TheChooserFadesInAsThePanelsDo) {
    GameObject* chooserObject = GameObject::Create("Chooser");
    auto* chooser = chooserObject->AddComponent<Profile::ProfilePopup>();
    auto* links = chooserObject->AddComponent<ShopItem::ChooserLinks>();
    GameObject* view = GameObject::Create("View", chooserObject);
    auto* canvas = view->AddComponent<engine::CanvasGroup>();
    links->panel = view->AddComponent<ShopItem::ChooserPanel>();
    chooser->view = view;
    // The view starts inactive, so ShowPanel must both activate it and begin its fade from zero.
    view->SetActive(false);
    Step();
    chooser->ShowPanel(false, "Left", "avatar/503", {}, 0, -1, {}, {}, {}, {});
    EXPECT_TRUE(view->activeSelf());
    EXPECT_FLOAT_EQ(canvas->alpha(), 0);
    // The fade is caught on its way at 0.15 seconds and must be over by 0.45.
    RunFor(0.15);
    EXPECT_GT(canvas->alpha(), 0);
    EXPECT_LT(canvas->alpha(), 1);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(canvas->alpha(), 1);
}

TEST_F(StoreTest, TheChooserStaysShownWhenNoStoreCanOpen) {
    GameObject* chooserObject = GameObject::Create("Chooser");
    auto* chooser = chooserObject->AddComponent<Profile::ProfilePopup>();
    chooserObject->AddComponent<ShopItem::ChooserLinks>();
    Step();
    int closes = 0;
    chooser->ShowPanel(false, "Left", "avatar/503", {}, 0, -1, {}, {}, {}, [&] { ++closes; });
    // Removed after the chooser is shown and before its button is tapped, so the lookup itself
    // finds nothing. The chooser must then not hide or switch on quick update, or the player would
    // be left with no panel.
    popups->allPopups[1] = nullptr;  // the registry holds no store
    chooser->OnSelectBtn();
    EXPECT_TRUE(chooser->IsShown());
    EXPECT_FALSE(chooser->isPart2Opened);
    EXPECT_FALSE(ShopPopup::quickUpdateProfile);
    chooser->OnCloseBtn();  // the chooser's own close
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(chooser->IsShown());
}

TEST_F(StoreTest, AnEquipFromThePreviewAtTheTableClosesTheStoreBackToTheChooser) {
    GameObject* chooserObject = GameObject::Create("Chooser");
    auto* chooser = chooserObject->AddComponent<Profile::ProfilePopup>();
    chooserObject->AddComponent<ShopItem::ChooserLinks>();
    AvaterOfflineData::Instance().AvatarUsing = {500, 501, 502, 503};
    auto* row = MakeRow<ShopItem::ShopProfileItem>();
    // An animated avatar sends the watch tap to the preview popup instead of starting an ad
    // straight away.
    row->avaterType = ShopItem::ShopAvaterType::AnimAvater;
    row->animAvaterName = AnimAvater::AnimAvaters::Esme;
    auto* character = GameObject::Create("View", row->gameObject())->AddComponent<AnimAvater::AnimAvaterScript>();
    character->myType = AnimAvater::AnimAvaters::Esme;
    row->animAvater = character;
    Step();
    int closes = 0;
    chooser->ShowPanel(false, "Left", "avatar/503", {}, 0, -1, {}, {}, {}, [&] { ++closes; });
    chooser->OnSelectBtn();
    RunFor(0.5);
    // Fatal, because the rest only makes sense if the store was opened from the chooser.
    ASSERT_TRUE(ShopPopup::quickUpdateProfile);
    row->OnWatchAdsClick();
    ASSERT_TRUE(preview->gameObject()->activeSelf());
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    // Set by hand to skip the 20 videos, so the next tap equips.
    preview->isEquipEnable = true;  // its ads are watched
    preview->OnWatchBtnClick();
    EXPECT_EQ(chooser->selectedName, 4);
    EXPECT_TRUE(chooser->isNewAvaterSelected);
    EXPECT_FALSE(preview->gameObject()->activeSelf());
    // From the lobby an equip just leaves the store closed. Here it must also end the store's
    // opening, which clears quick update and returns to the chooser.
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_FALSE(ShopPopup::quickUpdateProfile) << "the store's opening ended";
    EXPECT_FALSE(chooser->isPart2Opened);
    EXPECT_TRUE(chooser->IsShown()) << "back at the chooser, whose OK applies the avatar";
    EXPECT_EQ(closes, 0);
    const auto popupRows = Rows("popup");
    // Guards the iterator arithmetic below, since end() - 3 is undefined with fewer than three
    // rows.
    ASSERT_GE(popupRows.size(), 3u);
    // Three closings are counted in this order, the store last. Its "True" marks an opening in
    // quick update, where a lobby closing says "False".
    EXPECT_EQ(std::vector<std::string>(popupRows.end() - 3, popupRows.end()),
              (std::vector<std::string>{"popup,1,avatar_preview,hide,,,", "popup,1,update_profile,hide,,,",
                                        "popup,1,store,hide,True,,"}));
}

}  // namespace
