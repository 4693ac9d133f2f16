// The online table's HUD in the real frame loop on the fake clock: the versus banner, the trump-choice ring, the
// challenge offer and its catch-up after time in the background, the pair's lines, the final board, the entry
// fee, and the ways of leaving the table.

#include <gtest/gtest.h>

#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/table/AvatarLoader.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelMarriagePanel.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/ui/ToastNotification.h"
#include "engine/anim/Animator.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/economy/EconomyController.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/ui/KVLastHandPanelMP.h"
#include "platform/json/Json.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/UserManager.h"
#include "tests/online/ui/OnlineHudFixture.h"

namespace {

using korvel::test::OnlineHudFixture;
using korvel::test::Room;
using platform::vendors::AdScreen;
using platform::vendors::VendorSettings;

// Runs the table's HUD on a stepped clock and checks each flow at chosen moments, often just
// before and just after a tween, a countdown or a load should end. Apart from the test that builds
// the HUD by itself, each test calls Open before it touches hud; JoinRoom then gives the socket
// whose messages and closing show what the server was told. Events raised on KorvelGameRoom play
// the room's part, and telemetry is read back as rows. Vendor settings, the login record and the
// looks store outlive a test, so the tests that change them restore them at their end.
class Hud : public OnlineHudFixture {
protected:
    void TearDown() override {
        // The fake date is static, so one left set would follow into the next test.
        engine::DateTime::SetFakeNow(std::nullopt);
        OnlineHudFixture::TearDown();
    }
    float VsScale() const { return hud->vsObj->transform()->localScale().x; }
    // Reads each part's own flag, so the parts can count as shown while the banner above them is
    // switched off.
    bool VsPartsShown() const {
        auto* t = hud->vsObj->transform();
        return t->GetChild(1)->gameObject()->activeSelf() && t->GetChild(2)->gameObject()->activeSelf();
    }
    // Puts the banner in a known state, with both parts off and scale 1, so that a later change
    // can only come from the animation under test.
    void HideVsParts() {
        auto* t = hud->vsObj->transform();
        for (int i = 1; i <= 2; ++i) t->GetChild(i)->gameObject()->SetActive(false);
        t->SetLocalScale({1, 1, 1});
    }
    // The app in the background for `seconds` of wall time.
    void Background(std::int64_t seconds) {
        // The date is in milliseconds: 75 s away adds 75,000. The starting value is arbitrary, as
        // only the difference counts.
        const std::int64_t now = 1'800'000'000'000;
        engine::DateTime::SetFakeNow(now);
        harness().engine().SendApplicationPause(true);
        // The date moves between pause and resume with no frame run, so the time away can be
        // learned from the wall clock alone, not from frame time.
        engine::DateTime::SetFakeNow(now + seconds * 1000);
        harness().engine().SendApplicationPause(false);
        // One frame lets whatever the resume changed take effect before the test looks.
        Step();
    }
    Korvel::KorvelNewCommonPanel& Offer() const { return *hud->NewCommonPanel; }
    // The SDK controller and the features hub with the ad facade, as the boot scene's services hold them.
    static void AdServices() {
        // The function is static so that it can be handed to Open without a fixture object behind
        // it.
        engine::GameObject* services = engine::GameObject::Create("Services");
        services->AddComponent<QZSDK_::QZSDKController>();
        services->AddComponent<StandaloneFeatures::AdManager>();
        services->AddComponent<StandaloneFeatures::IronSourceAdManager>();
        services->AddComponent<StandaloneFeatures::SAFManager>();
    }
};

TEST_F(Hud, TheVersusBannerZoomsInPopsAndZoomsOutOnItsTimes) {
    Open();
    HideVsParts();
    hud->DoVSAnimIn();
    // Still inside the 0.35 s wait, so the scale is the 1 that HideVsParts set.
    RunFor(0.3);
    EXPECT_NEAR(VsScale(), 1, 0.01) << "waits 0.35 s";
    RunFor(0.3);  // 0.6 s
    EXPECT_TRUE(VsPartsShown());
    // 0.85 s since the call: the zoom has come to rest at normal size.
    RunFor(0.25);
    EXPECT_NEAR(VsScale(), 1, 0.01);

    int popped = 0;
    hud->DoVSScaleUpDown([&] { ++popped; });
    RunFor(0.5);
    EXPECT_EQ(popped, 0);
    EXPECT_GT(VsScale(), 1.3f);
    RunFor(0.1);  // 0.6 s: the pop ended; the action does not wait for the scale-back
    EXPECT_EQ(popped, 1);
    EXPECT_TRUE(hud->roundGlow->activeSelf());
    // 1.05 s since the pop began: the glow is off and the scale is back to 1, well after the
    // callback ran at about 0.6 s.
    RunFor(0.45);
    EXPECT_FALSE(hud->roundGlow->activeSelf());
    EXPECT_NEAR(VsScale(), 1, 0.01);

    // The parts are switched off again because the zoom-out is expected to turn them back on once
    // the banner is hidden, leaving it ready for its next showing.
    HideVsParts();
    hud->DoVSAnimOut();
    RunFor(0.1);
    EXPECT_TRUE(hud->vsObj->activeSelf());
    RunFor(0.15);
    EXPECT_FALSE(hud->vsObj->activeSelf());
    EXPECT_TRUE(VsPartsShown());
}

TEST_F(Hud, TheTrumpChoiceRingFillsFromGreenToRedAndEmptiesAtItsEndOrWhenStopped) {
    Open();
    engine::Image& ring = *hud->clientTrumpSelectLoader;
    hud->StartLoad(10);
    EXPECT_FLOAT_EQ(ring.fillAmount(), 0);
    RunFor(5);
    // OutQuad at half time gives 1 - (1 - 0.5)² = 0.75, whereas the colour has no ease: half the
    // time is half red and half green.
    EXPECT_NEAR(ring.fillAmount(), 0.75f, 0.02f) << "the default ease, OutQuad";
    EXPECT_NEAR(ring.color().r, 0.5f, 0.02f) << "the colour follows the time";
    EXPECT_NEAR(ring.color().g, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(ring.color().b, 0);
    // 9.9 s of 10: nearly full and nearly all red, with the end not yet reached.
    RunFor(4.9);
    EXPECT_GT(ring.fillAmount(), 0.98f);
    EXPECT_GT(ring.color().r, 0.98f);
    // 10.1 s: reaching the end empties the ring instead of leaving it full.
    RunFor(0.2);
    EXPECT_FLOAT_EQ(ring.fillAmount(), 0) << "the ring's end stops it";

    hud->StartLoad(10);
    RunFor(3);
    hud->StopLoad();
    EXPECT_FLOAT_EQ(ring.fillAmount(), 0);
    // Running on proves that the tween itself was stopped and not just the fill reset: a live one
    // would stand at 1 - 0.4² = 0.84 after 6 s.
    RunFor(3);
    EXPECT_FLOAT_EQ(ring.fillAmount(), 0) << "a stopped ring stays empty";
}

// The glow's animator used to run every frame while the glow was not shown.
TEST_F(Hud, TheTrumpGlowRunsOnlyOnceItIsShown) {
    Open();
    engine::Animator& glow = *hud->TrumpGlow;
    // A second with no call gives an animator that starts by itself time to show up.
    RunFor(1);
    EXPECT_FALSE(glow.isActiveAndEnabled());
    hud->SetTrumpGlow();
    RunFor(0.5);
    EXPECT_TRUE(glow.gameObject()->activeInHierarchy());
    EXPECT_EQ(glow.currentState(), "Forward");
    EXPECT_FLOAT_EQ(glow.GetComponent<engine::CanvasGroup>()->alpha(), 1);
}

TEST_F(Hud, TheChallengeOfferBindsItsButtonsByTheDealsWorth) {
    Open();
    auto socket = JoinRoom();
    // One offer and its answer. The stored word is sent as it is by the offer button, or with PASS
    // added by the pass button.
    struct Case {
        int score;
        const char* stored;
        const char* pressOffer;  // what the offer button sends; nullptr: Pass is pressed
        const char* sent;
    };
    // The order matters: the worth of 9 stores nothing, so its row relies on the DOUBLE left by
    // the row before it.
    const Case cases[] = {
        {2, "DOUBLE", nullptr, "DOUBLEPASS"},
        {4, "REDOUBLE", "REDOUBLE", "REDOUBLE"},
        {2, "DOUBLE", "DOUBLE", "DOUBLE"},
        {9, "DOUBLE", nullptr, "DOUBLEPASS"},  // an unknown worth keeps the stored offer
        {3, "SINGLE", nullptr, "SINGLEPASS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        hud->SetChallengePanel(c.score, 1);
        EXPECT_TRUE(hud->ChallengePanel->activeSelf());
        EXPECT_EQ(hud->CurrentChallenge(), c.stored);
        // Gives the panel time to come up before it is clicked; the half second at the end of the
        // loop does the same for its closing.
        RunFor(0.4);
        // Without this the answers of earlier rows would still be in the log and the
        // single-message comparison would fail.
        socket->sent.clear();
        ASSERT_TRUE(Click(c.pressOffer ? Offer().CommonButton->gameObject() : Offer().PassButton->gameObject()));
        EXPECT_EQ(socket->Values("CChallengeType", "challenge"), std::vector<std::string>{c.sent});
        RunFor(0.5);
    }
}

TEST_F(Hud, BeforeAnyOfferTheHolderOpensAndAPassIsPassAlone) {
    Open();
    auto socket = JoinRoom();
    // 7 is not a known worth and nothing is stored yet, so the panel opens without an offer and
    // the answer has no word to put before PASS.
    hud->SetChallengePanel(7, 1);
    EXPECT_TRUE(hud->ChallengePanel->activeSelf());
    EXPECT_EQ(hud->CurrentChallenge(), "");
    // An assert, so that an unset action ends the test before it is called.
    ASSERT_TRUE(Offer().passAction);
    Offer().passAction();
    EXPECT_EQ(socket->Values("CChallengeType", "challenge"), std::vector<std::string>{"PASS"});
}

TEST_F(Hud, TheSingleHandOfferHidesTheEyeRecordsTheCallerAndSendsSingle) {
    Open();
    auto socket = JoinRoom();
    // Switched on first, so that the later check sees the press hide it.
    game->eyeTrumpObj->SetActive(true);
    // The offer is opened with 2, not 0, so the recorded 0 below cannot simply be this argument
    // passed through.
    hud->SetChallengePanel(3, 2);
    RunFor(0.4);
    ASSERT_TRUE(Click(Offer().CommonButton->gameObject()));
    EXPECT_FALSE(game->eyeTrumpObj->activeSelf());
    // Only the device presses Single Hand: its seat is recorded, whichever seat opened the offer.
    EXPECT_EQ(game->singleHandCallerlayerIndex, 0);
    EXPECT_EQ(socket->Values("CChallengeType", "challenge"), std::vector<std::string>{"SINGLE"});
}

TEST_F(Hud, ClosingTheOfferForcedKeepsItAndUnforcedOnlyWithAnOffer) {
    Open();
    // 5 is no known worth, so the panel is open while nothing is stored: the one state in which an
    // unforced close does nothing.
    hud->SetChallengePanel(5, 0);
    hud->DisableChallengePanel(false);
    EXPECT_TRUE(hud->ChallengePanel->activeSelf()) << "no offer stored: left as it is";
    hud->DisableChallengePanel(true);
    EXPECT_FALSE(hud->ChallengePanel->activeSelf());

    hud->SetChallengePanel(4, 0);
    hud->DisableChallengePanel(true);
    EXPECT_FALSE(hud->ChallengePanel->activeSelf());
    EXPECT_EQ(hud->CurrentChallenge(), "REDOUBLE") << "a forced close keeps the offer";
    // 1 is unknown as well, so the panel reopens on the REDOUBLE that the forced close kept.
    hud->SetChallengePanel(1, 0);
    EXPECT_EQ(hud->CurrentChallenge(), "REDOUBLE");
    // Now an offer is stored, so the unforced close both hides the panel and clears the offer.
    hud->DisableChallengePanel(false);
    EXPECT_FALSE(hud->ChallengePanel->activeSelf());
    EXPECT_EQ(hud->CurrentChallenge(), "");
}

// 75 s away with a double on offer: the ring is advanced past its 10 s, so the offer is passed on return.
TEST_F(Hud, TimeInTheBackgroundRunsDownTheOffersCountdown) {
    Open();
    auto socket = JoinRoom();
    hud->SetChallengePanel(2, 1);
    // 2 s are used before leaving, so the 75 s away bring the countdown to 77 s, far beyond its
    // 10.
    RunFor(2);
    Background(75);
    // Exactly one message: the catch-up must not answer twice.
    EXPECT_EQ(socket->Values("CChallengeType", "challenge"), std::vector<std::string>{"DOUBLEPASS"});
    // The button is locked once the time is up, so the player cannot send a second answer.
    EXPECT_FALSE(Offer().PassButton->interactable());
    EXPECT_FLOAT_EQ(Offer().timerImage->fillAmount(), 0);
}

TEST_F(Hud, AShortTripToTheBackgroundLeavesTheRemainingTimeAndNoOfferNothingToDo) {
    Open();
    auto socket = JoinRoom();
    // With no offer open, the resume has no countdown to advance and must send nothing.
    Background(30);  // no offer open
    hud->SetChallengePanel(2, 1);
    RunFor(1);
    // 1 s played and 4 s away make 5 of 10 s. This ring runs down evenly, so half the time leaves
    // half the fill.
    Background(4);
    EXPECT_TRUE(socket->Values("CChallengeType", "challenge").empty());
    EXPECT_NEAR(Offer().timerImage->fillAmount(), 0.5f, 0.05f) << "5 of 10 s gone";
    // 10.2 s in total: the countdown went on from where the resume left it and passes the offer
    // once.
    RunFor(5.2);
    EXPECT_EQ(socket->Values("CChallengeType", "challenge"), std::vector<std::string>{"DOUBLEPASS"});
}

TEST_F(Hud, ThePairsLinesIconsAndGlowsFollowTheirSeats) {
    Open();
    auto* panel = Korvel::KorvelMarriagePanel::instance.get();
    ASSERT_NE(panel, nullptr);
    // The flag chooses both wordings: false names the opponents and an increase, true the own team
    // and a reduction. The number is printed as given.
    hud->OnMarriage(false, 24);
    EXPECT_TRUE(hud->marriagePanelObject->activeSelf());
    EXPECT_EQ(panel->text1->text(), "Opponent Team has Marriage");
    EXPECT_EQ(panel->text2->text(), "Bid Increased to 24");
    hud->OnMarriage(true, 20);
    EXPECT_EQ(panel->text1->text(), "Your Team has Marriage");
    EXPECT_EQ(panel->text2->text(), "Bid Reduced to 20");

    // Index 2 is the top seat, so its icon lights and the device's own stays off.
    hud->ShowMarriageIcon(2);
    EXPECT_TRUE(hud->marriageIcon->activeSelf());
    EXPECT_TRUE(hud->MarriageController->TopPlayerMarriageIcon->activeSelf());
    EXPECT_FALSE(hud->MarriageController->ClientMarriageIcon->activeSelf());
    hud->SetMarriageIconState(false);
    EXPECT_FALSE(hud->marriageIcon->activeSelf());

    auto* loader = hud->AvatarPos[2]->GetComponent<Korvel::AvatarLoader>();
    hud->SetGlowInAvatar(2, true);
    EXPECT_TRUE(loader->Glow->activeSelf());
    // 0.9 s and then 1.1 s bracket the glow's 1 s life; it switches itself off without a second
    // call.
    RunFor(0.9);
    EXPECT_TRUE(loader->Glow->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(loader->Glow->activeSelf()) << "off 1 s later";

    hud->SetDealerIndicator(3);
    EXPECT_TRUE(hud->dealerIndicators[3]->activeSelf());
    hud->SetDealerIconDisable(3);
    EXPECT_FALSE(hud->dealerIndicators[3]->activeSelf());
    hud->SetPlayerBideHolderState(true);
    // Each holder must show the empty-bid mark in its first child, not just become visible.
    for (auto& holder : hud->playerBidHolders) {
        EXPECT_TRUE(holder->activeSelf());
        EXPECT_EQ(holder->transform()->GetChild(0)->GetComponent<engine::Text>()->text(), "___");
    }
}

TEST_F(Hud, TheFinalBoardShowsScoresClampedToSix) {
    Open();
    // Both values lie outside the board's range: 8 is cut to 6 and -9 to -6.
    hud->SetFinalScoreBoard(1, 8, -9);
    EXPECT_TRUE(parts.finalScoreBoard->activeSelf());
    RunFor(5);
    EXPECT_EQ(parts.finalScoreMp->ClientTeamScore->text(), "Your Team Point : 6");
    EXPECT_EQ(parts.finalScoreMp->OpponentTeamScore->text(), "Opponents Point : -6");
}

// The wallet used to lose the lobby's current stake at every start, also on private tables and whatever stake
// the server accepted.
TEST_F(Hud, AGameStartTakesTheStakeTheRoomWasJoinedWithAndNothingAtAPrivateTable) {
    Open();
    auto* wallet = LOBBY::EconomyController::Instance();
    ASSERT_NE(wallet, nullptr) << "the boot scene's wallet";
    // 8000 coins with bucket B current. The room opened by the fixture was accepted at 500, so
    // 7500 must remain; charging the bucket would leave 7000.
    wallet->SetEconomyData("B", platform::json::Tree::parse(R"({"A":100,"B":1000,"C":5000})"), true, 8000);
    KorvelGameRoom::OnGameStart.Raise();
    EXPECT_EQ(wallet->GetCoins(), 7500) << "the accepted 500, not the bucket's 1000";

    Korvel_MG::GetGameHandler().SetRoomJoinInfo(Room("K7QX2M9A", 0));
    KorvelGameRoom::OnGameStart.Raise();
    // A private room stays free even with a stake in its data; charging the 200 would leave 7300.
    Korvel_MG::GetGameHandler().SetRoomJoinInfo(Room("K7QX2M9A", 200));
    KorvelGameRoom::OnGameStart.Raise();
    EXPECT_EQ(wallet->GetCoins(), 7500) << "a private table is played for nothing";

    wallet->DeductCoins(0);
    // A negative amount must not turn into a gain, which would give 7540.
    wallet->DeductCoins(-40);
    EXPECT_EQ(wallet->GetCoins(), 7500);
}

// Each join update that lists the device sends its looks and counts the join again; one that does not list it
// sends and counts nothing.
TEST_F(Hud, EveryJoinUpdateListingTheDeviceSendsItsLooksAndCountsTheJoin) {
    // This is a reference to the shared store, so the two copies below are what allow it to be
    // restored at the end.
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    const auto avatars = looks.AvatarUsing;
    const auto frames = looks.FrameUsing;
    // The device's looks, which the boot scene's store loads.
    engine::PlayerPrefs::SetInt("shop_uptodate", 1);
    // Written before Open so that they are in place when the store loads. The leading numbers, 7
    // here and 3 for the frame, are the ones expected in the messages.
    engine::PlayerPrefs::SetString("avatar_using_ids", "7_1_502_503");
    engine::PlayerPrefs::SetString("frame_using_ids", "3_2_-1_-1");
    Open();
    QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok-1");
    auto socket = JoinRoom();
    ASSERT_EQ(KorvelGameControllerMP::GetPid(), "p1");
    std::vector<mg::common::PlayerDisplayInfo> players;
    // The list grows with each update: p1, then p1 and o1, then all three. The device is in each
    // of them, so three sends and three counted joins are due.
    for (const char* pid : {"p1", "o1", "o2"}) {
        mg::common::PlayerDisplayInfo p;
        p.pid = pid;
        p.name = pid;
        players.push_back(p);
        KorvelGameRoom::OnPlayerRoomJoinUpdateInfo.Raise(p, players);
    }
    // Collects the avatar and frame of each looks message in sending order, skipping other message
    // types.
    auto sentLooks = [&socket] {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : socket->sent)
            if (m.type == "CAvatarInfo")
                out.emplace_back(m.json["avatarIndex"].get<int>(), m.json["frameIndex"].get<int>());
        return out;
    };
    // The inner parentheses mean three copies of {7, 3}, not a list of two elements.
    EXPECT_EQ(sentLooks(), (std::vector<std::pair<int, int>>(3, {7, 3})));
    EXPECT_EQ(RowCount("user_room_join,1,online,multiplayer,classic,,inst-7"), 3);

    // The same players without p1: the totals below must stay at three.
    std::vector<mg::common::PlayerDisplayInfo> others(players.begin() + 1, players.end());
    KorvelGameRoom::OnPlayerRoomJoinUpdateInfo.Raise(others.back(), others);
    EXPECT_EQ(sentLooks().size(), 3u);
    EXPECT_EQ(RowCount("user_room_join"), 3);

    looks.AvatarUsing = avatars;
    looks.FrameUsing = frames;
    // A static flag, cleared so that a later test does not start as already joined.
    KorvelGameRoom::IsAlreadyPlayerJoined = false;
    QZ::UserManager::SharedController().ResetForTests();
}

TEST_F(Hud, ExitConfirmedWithNoInterstitialLeavesDisconnectsAndLoadsTheLobbyAtOnce) {
    // Both networks are left without an advert before Open, so nothing loaded during the start can
    // be ready at the exit.
    VendorSettings::Set("ironsource", "interstitial", {.fill = false});
    VendorSettings::Set("admob", "interstitial", {.fill = false});
    Open(AdServices);
    auto socket = JoinRoom();
    Korvel::BackButtonPressHandler::CustomAction = [] {};
    hud->ShowExitWindow();
    RunFor(0.5);
    auto* confirm = Korvel::ConfirmationPanel::instance.get();
    ASSERT_TRUE(confirm->IsActive());
    EXPECT_EQ(confirm->MessageText->text(), "Are you sure you want to exit?");
    EXPECT_EQ(confirm->HeadingText->text(), "CONFIRM");
    EXPECT_TRUE(HasRow("popup,1,mp_exit_btn,,,,"));
    ASSERT_TRUE(ClickPath("ConfirmationCanvas/ContentHolder/Window/Yes"));
    EXPECT_FALSE(Korvel::BackButtonPressHandler::CustomAction);
    // No frame has run since the click, so the room is left and the socket closed within the
    // handler itself, before the lobby starts to load.
    EXPECT_TRUE(socket->closed);
    EXPECT_EQ(Korvel_MG::Get().currentGameRoomContext, nullptr);
    EXPECT_TRUE(HasRow("button,1,mp_exit_btn,,yes,,"));
    EXPECT_TRUE(HasRow("user_room_leave,0,online,multiplayer,classic,,inst-7"));
    EXPECT_TRUE(HasRow("ads,1,failed,,mp,interstitial,Online_Game_Exit"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Loaded("lobby_scene"));
    EXPECT_FALSE(Loaded(kTable));
    VendorSettings::Reset();
}

TEST_F(Hud, WithoutTheBootScenesServicesTheInterstitialStepOnlyRunsTheCallback) {
    // The HUD is built on two plain canvases without Open, so there is no ad service to ask.
    const auto built =
        scenes::BuildOnlineTableHud(korvel::test::MakeCanvas("Table"), korvel::test::MakeCanvas("Overlay", 10), {});
    Step();
    int called = 0;
    built.hud->ShowInterstitialAd("Online_Game_Exit", [&] { ++called; });
    // No frame runs in between: the callback must come from inside the call, exactly once, or an
    // exit would never go on.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(HasRow("ads,"));
}

TEST_F(Hud, ExitRefusedStaysAtTheTable) {
    Open();
    auto socket = JoinRoom();
    hud->ShowExitWindow();
    RunFor(0.5);
    ASSERT_TRUE(ClickPath("ConfirmationCanvas/ContentHolder/Window/No"));
    // A full second gives any delayed leave or scene load time to appear.
    RunFor(1);
    EXPECT_TRUE(HasRow("button,1,mp_exit_btn,,no,,"));
    EXPECT_FALSE(Korvel::ConfirmationPanel::instance->IsActive());
    EXPECT_FALSE(socket->closed);
    EXPECT_TRUE(Loaded(kTable));
}

TEST_F(Hud, ExitWithAnInterstitialReadyWaitsForItsCloseWithInputAndTimeFrozen) {
    VendorSettings::Set("ironsource", "interstitial", {.fill = true});
    Open(AdServices);
    auto* ads = StandaloneFeatures::SAFManager::instance->AdManager.get();
    ASSERT_NE(ads, nullptr);
    // The advert has to be ready before the exit, because an exit without one goes straight to the
    // lobby.
    ads->LoadInterstitialAd();
    ASSERT_TRUE(ads->IsInterstitialReady());
    auto socket = JoinRoom();
    hud->ShowExitWindow();
    RunFor(0.5);
    ASSERT_TRUE(ClickPath("ConfirmationCanvas/ContentHolder/Window/Yes"));
    EXPECT_TRUE(socket->closed) << "the room is left before the advert";
    EXPECT_EQ(Korvel::ToastNotification::instance->m_Text->text(), "AD Break. Please Wait.");
    // The toast comes first and the advert follows within 3 s, so the screen is waited for instead
    // of expected at once.
    ASSERT_TRUE(RunUntil([] { return AdScreen::Current() != nullptr; }, 3));
    EXPECT_EQ(AdScreen::Current()->placement, "Online_Game_Exit");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Frames go on although the game's time scale is 0; the lobby load must depend on the close
    // and not on elapsed time.
    RunFor(5);
    EXPECT_TRUE(Loaded(kTable)) << "the lobby waits for the advert's close";
    AdScreen::Close();
    // Checked without a frame in between: the close itself gives the game its time back.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(HasRow("ads,1,complete,default,mp,interstitial,Online_Game_Exit"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Loaded("lobby_scene"));
    VendorSettings::Reset();
}

TEST_F(Hud, AForcedLeaveCountsItAndAnUnexpectedOneShowsItsToastFirst) {
    Open();
    auto socket = JoinRoom();
    hud->ForceLeaveGame();
    EXPECT_TRUE(socket->closed);
    EXPECT_TRUE(HasRow("user_room_leave,0,online,multiplayer,classic,,inst-7"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Loaded("lobby_scene"));

    // The first leave ended in the lobby, so the table is loaded and a room joined again for the
    // second kind of leave.
    Korvel::SceneLoader::instance->LoadGameScene(kTable);
    ASSERT_TRUE(Idle());
    socket = JoinRoom();
    // The forced leave above already wrote such a row, so the count before and after is compared
    // instead of looking for one.
    const int leaves = RowCount("user_room_leave");
    KorvelGameRoom::OnUnexpectedForceLeave.Raise(true);
    EXPECT_EQ(Korvel::ToastNotification::instance->m_Text->text(),
              "Connection closed unexpectedly! Going back to Lobby.");
    EXPECT_FALSE(socket->closed) << "the toast slides in first";
    // The leave is tied to the toast's progress, so the test waits for the socket to close, for up
    // to 3 s.
    ASSERT_TRUE(RunUntil([&] { return socket->closed; }, 3));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Loaded("lobby_scene"));
    EXPECT_EQ(RowCount("user_room_leave"), leaves) << "no telemetry";
}

}  // namespace

namespace {

TEST_F(Hud, TheTablesSuitIconsAllTakeTheSpadePictureAtStart) {
    Open();
    EXPECT_EQ(hud->spadesSprite, "suit/S");
    // Without this an empty list would pass the loop unchecked.
    ASSERT_FALSE(hud->spades.empty());
    for (const auto& image : hud->spades) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image->sprite, "suit/S") << image->gameObject()->name();
    }
}

TEST_F(Hud, TheSettingsAndLastHandButtonsOpenTheirPanelsOverTheTable) {
    Open();
    ASSERT_TRUE(ClickPath("TableMP/SettingsButton"));
    RunFor(0.5);
    EXPECT_TRUE(hud->SettingsPanel->shown);
    EXPECT_TRUE(HasRow("popup,1,setting,show,"));
    // The settings are closed first so that the last-hand panel is tested over a clear table.
    hud->SettingsPanel->HideSettingsPanel();
    RunFor(0.5);

    // The button starts hidden and has to be switched on before it can be pressed.
    EXPECT_FALSE(hud->lastHandDataButton->gameObject()->activeSelf());
    hud->SetLastHandBtnState(true);
    ASSERT_TRUE(Click(hud->lastHandDataButton->gameObject()));
    RunFor(0.5);
    auto* panel = hud->lastHandPanel.get();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // The window comes to rest at 0.9 of full size, not at 1.
    EXPECT_NEAR(panel->window->localScale().x, 0.9f, 0.01f);
    ASSERT_TRUE(ClickPath("OverlayMP/LastHandPanel/Window/Close"));
    RunFor(0.5);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

}  // namespace
