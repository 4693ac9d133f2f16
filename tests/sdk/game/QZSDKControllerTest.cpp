/*
 * Drives the login controller frame by frame on a fake clock. About a second after waking it logs
 * in, then hands the answer over step by step to the receivers in LoginSinks, and after that
 * profile updates and shop calls go to the backend. RecordSinks has to run before the login is
 * answered, because the hand-over stops at a step whose receiver is absent. Tests read the outcome
 * from the recorded steps, the backend's calls and the controller's getters. Settle lets worker
 * tasks finish before each frame, so waits can be measured in frames instead of real time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/routine/WorkerPool.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "gameserver/room/RoomJoin.h"
#include "platform/device/Device.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/core/IQZSDKBridge.h"
#include "sdk/core/QZSDK.h"
#include "sdk/game/LoginSinks.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBackend.h"

using korvel::test::BackendReply;
using korvel::test::FakeBackend;
using korvel::test::LoginAnswer;
using platform::json::Tree;
using QZSDK_::LoginSinks;
using QZSDK_::QZSDKController;

namespace {

class QZSDKControllerTest : public korvel::test::EngineFixture {
protected:
    // One test calls SetUp and TearDown by hand between its cases, so the pair has to work
    // repeatedly on the same fixture object. The members backend and steps are not renewed by it.
    void SetUp() override {
        EngineFixture::SetUp();
        VerdoCache::ResetForTests();
        // No backend answers unless a test points the settings at the fake one.
        korvel::test::PointBackendAt(backend.droppingUrl());
    }
    // Running worker tasks finish first and one frame delivers their results while the engine is
    // still up. Only then do the base fixture and the process-wide state go.
    void TearDown() override {
        engine::WorkerPool::Shared().WaitIdle();
        Step();
        EngineFixture::TearDown();
        QZ::UserManager::SharedController().ResetForTests();
        korvel::test::ResetBackendServices();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        platform::Device::SetReachabilityForTests(std::nullopt);
        // The receivers hold a pointer to this fixture, so they have to be dropped before it is
        // destroyed.
        LoginSinks::ResetForTests();
        engine::Debug::SetStackTraces(false);
        QZ::StatsController::clearInstance();
        VerdoCache::ResetForTests();
    }

    /// Frames on the fake clock, each after the worker tasks (the backend calls) have finished.
    void Settle(double seconds) {
        // Adding a half before the cast rounds to the nearest frame: a quotient of 4.9999 gives
        // 5.4999 and so 5 frames, where plain truncation would give 4.
        const int frames = static_cast<int>(seconds / korvel::test::TestEngine::kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            Step();
        }
    }
    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame and one met by the final frame still counts. The limit is in
    // seconds of the fake clock.
    bool SettleUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += korvel::test::TestEngine::kFrame) {
            if (done()) return true;
            Settle(korvel::test::TestEngine::kFrame);
        }
        return done();
    }

    /// Receivers that write down the hand-over's steps as they are reached.
    void RecordSinks(std::optional<std::int64_t> dailyReward = 100) {
        // The returned number is the reward still to be collected, which the hand-over takes off
        // the coins before it starts the wallet. An empty optional means that no daily bonus
        // manager is there.
        LoginSinks::dailyBonusData = [this, dailyReward](const Tree&, bool show) {
            steps.push_back(std::string("dailyBonus:") + (show ? "shown" : "hidden"));
            return dailyReward;
        };
        LoginSinks::enableDailyBonus = [this](bool on) { steps.push_back(on ? "enable:on" : "enable:off"); };
        LoginSinks::economy = [this](const std::string& bucket, const Tree&, bool on, std::int64_t coins) {
            steps.push_back("economy:" + bucket + ":" + (on ? "on" : "off") + ":" + std::to_string(coins));
        };
    }
    // Subscribing after AddComponent loses nothing, because the login starts about a second after
    // waking. Either reward may be absent and is then written down as "none", so the steps show
    // that the event was raised all the same.
    QZSDKController* Wake() {
        auto* sdk = engine::GameObject::Create("QZSDKController")->AddComponent<QZSDKController>();
        sdk->WatchAdsRewards.Add([this](const auto& ads, const auto& bet) {
            steps.push_back(std::string("rewards:") + (ads ? std::to_string(ads->rewardQuantity) : "none") + ":" +
                            (bet ? std::to_string(bet->rewardQuantity) : "none"));
        });
        return sdk;
    }
    // A login answer with all that the full hand-over needs; tests erase or replace single
    // members. With 1000 coins and a reward of 100 due, the wallet starts at 900 in bucket A, and
    // the ads reward is 50 with no second reward beside it.
    static LoginAnswer DueBonus() {
        LoginAnswer answer;
        answer.pid = "P-7";
        answer.username = "Rhea";
        answer.coins = 1000;
        answer.gameStart = 12;
        answer.shop = {{"frames", Tree::array()}};
        answer.dailyBonus = {{"lastRewardTime", 1}, {"reward", 100}};
        answer.profileData = {{"total_win", 3}};
        answer.data = {{"showDailyBonus", true},
                       {"dailyBonusEnable", true},
                       {"bucketMapping", {{"A", 100}, {"B", 500}}},
                       {"minimumBucketName", "A"},
                       {"economyEnable", true},
                       {"coinsOnAds", {{"rewardType", "coins"}, {"rewardQuantity", 50}}},
                       {"experimentData", {{"Korvel_multiplayer_online", 2}}}};
        return answer;
    }

    /// A controller whose login has been handed over, the shop data already asked for.
    QZSDKController* LoggedIn() {
        // The backend and the receivers are in place before the controller wakes, so its very
        // first login attempt succeeds.
        korvel::test::PointBackendAt(backend.url());
        backend.AnswerLogin(DueBonus());
        RecordSinks();
        auto* sdk = Wake();
        EXPECT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 3));
        return sdk;
    }
    /// The game methods the backend received after the login's shop call, as "method payload".
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        const auto calls = backend.Calls("/methodCall");
        // Begins at 1 because call 0 is the shop request made during the hand-over. When no call
        // was made at all, the loop does not run and the list is empty.
        for (std::size_t i = 1; i < calls.size(); ++i)
            out.push_back(calls[i].body["method"].get<std::string>() + " " + calls[i].body["payload"].dump());
        return out;
    }

    FakeBackend backend;
    std::vector<std::string> steps;
};

TEST_F(QZSDKControllerTest, WakingStartsTheSdkAndTheRecorderAndStaysLoggedOut) {
    EXPECT_EQ(QZSDKController::instance.get(), nullptr);
    // Instance, SDK object, recorder and device id are all checked before a frame has run, so
    // waking alone must set them up.
    auto* sdk = Wake();
    EXPECT_EQ(QZSDKController::instance.get(), sdk);
    EXPECT_TRUE(sdk->IsInitialized());
    ASSERT_NE(engine::GameObject::Find("QZSDK"), nullptr);
    ASSERT_NE(QZ::QZSDK::StatsInstance(), nullptr);
    EXPECT_EQ(QZ::QZSDK::StatsInstance(), QZ::StatsController::GetInstance());
    EXPECT_FALSE(VerdoCache::Duid().empty());
    EXPECT_EQ(QZ::StatsController::GetInstance()->GetDuid(), VerdoCache::Duid());
    // Two seconds go past the moment of the first login attempt; against a backend that does not
    // answer, the controller has to stay logged out.
    RunFor(2);
    EXPECT_FALSE(sdk->IsLoginDone());
    EXPECT_FALSE(QZ::UserManager::SharedController().IsOnlineLoggedIn());
    EXPECT_EQ(sdk->GetGameStart(), 0);
    // A later controller stays alive but is not the instance.
    auto* later = Wake();
    EXPECT_NE(later, nullptr);
    EXPECT_EQ(QZSDKController::instance.get(), sdk);
}

TEST_F(QZSDKControllerTest, CachedPlayerIdReachesTelemetryASecondAfterWaking) {
    // Stored before waking, since this is the only place the id can come from here. Telemetry has
    // no id right after waking and gets it within 1.5 s.
    engine::PlayerPrefs::SetString("qz:t:user_configuration_pid", "P42");
    Wake();
    EXPECT_EQ(QZ::StatsController::GetInstance()->GetPid(), "");
    // No backend answers the login a second after waking.
    EXPECT_TRUE(SettleUntil([] { return QZ::StatsController::GetInstance()->GetPid() == "P42"; }, 1.5));
    EXPECT_EQ(platform::vendors::CrashReporterStandIn::Shared().keys().at("pid"), "P42");
}

TEST_F(QZSDKControllerTest, ExperimentVariantsFallBackToStoredValuesWithoutLoginData) {
    auto* sdk = Wake();
    EXPECT_EQ(sdk->GetBannerAndNativeExperiment(), 0);
    EXPECT_EQ(sdk->GetStatsIssueExpVariant(), 0);
    // The preferences are written after waking and the next call already returns 2, so the getter
    // looks them up when asked and does not keep a value from the wake-up.
    engine::PlayerPrefs::SetInt("Korvel_banner_vs_native", 2);
    engine::PlayerPrefs::SetInt("Korvel_stat_issue", 3);
    EXPECT_EQ(sdk->GetBannerAndNativeExperiment(), 2);
    EXPECT_EQ(sdk->GetStatsIssueExpVariant(), 0);  // never read from the preferences
    EXPECT_EQ(sdk->getPlayerLoadResponse(), nullptr);
}

TEST_F(QZSDKControllerTest, GamesStartedComesFromThePreferenceOnlyWhenTheLoginHoldsNone) {
    engine::PlayerPrefs::SetInt("gameStart", 7);
    auto* sdk = Wake();
    // As long as no login has answered, the count is 0 and the stored 7 is not used.
    EXPECT_EQ(sdk->GetGameStart(), 0);
}

TEST_F(QZSDKControllerTest, ProfileCountersAndTextsWaitForTheLogin) {
    auto* sdk = Wake();
    // Equal increments are not merged: two calls leave two entries in the queue. The text update
    // does not count among the pending counters, and no profile exists before the login.
    sdk->UpdateDataCounter("profile_data/total_win", 1);
    sdk->UpdateDataCounter("profile_data/total_win", 1);
    sdk->UpdateStrData("profile_data/last_five_match", "..../..../..../..../Drop");
    RunFor(1);
    ASSERT_EQ(sdk->PendingDataCounters().size(), 2u);
    EXPECT_EQ(sdk->PendingDataCounters()[0], (QZSDKController::UpdateData{"profile_data/total_win", 1}));
    EXPECT_FALSE(sdk->GetProfileData().has_value());
}

TEST_F(QZSDKControllerTest, GuestLoginASecondAfterWakingHandsOverInOrderAndRaisesLoginDoneOnce) {
    korvel::test::PointBackendAt(backend.url());
    backend.AnswerLogin(DueBonus());
    RecordSinks();
    auto* sdk = Wake();
    int raised = 0;
    sdk->LoginDone.Add([&] {
        steps.push_back("LoginDone");
        ++raised;
    });
    // At 0.9 s nothing may have been sent yet; the login follows at about 1 s and has to be done
    // within the next second.
    Settle(0.9);
    EXPECT_TRUE(backend.Calls("/userLoadOrCreate").empty());
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 1));
    // Two more seconds show that LoginDone is not raised again by later frames.
    Settle(2);
    EXPECT_EQ(raised, 1);
    // The wallet starts without the reward still to collect.
    EXPECT_EQ(steps, (std::vector<std::string>{"dailyBonus:shown", "enable:on", "economy:A:on:900", "rewards:50:none",
                                               "LoginDone"}));
    EXPECT_EQ(VerdoCache::Pid(), "P-7");
    EXPECT_EQ(VerdoCache::Username(), "Rhea");
    EXPECT_EQ(QZ::StatsController::GetInstance()->GetPid(), "P-7");
    // The first login of the run asks for the shop data.
    ASSERT_EQ(backend.Calls("/methodCall").size(), 1u);
    EXPECT_EQ(backend.Calls("/methodCall")[0].body.dump().find("getShopData") != std::string::npos, true);
    ASSERT_TRUE(sdk->GetShopData());
    EXPECT_TRUE(sdk->GetShopData()->contains("frames"));
    EXPECT_EQ((*sdk->GetProfileData())["total_win"], 3);
    EXPECT_EQ((*sdk->GetEconomyData())["coins"], 1000);
    EXPECT_EQ(sdk->GetGameStart(), 12);
    // The count of games from the login is also written to the preferences, not just returned by
    // the getter.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("gameStart", 0), 12);
    EXPECT_FALSE(engine::Debug::StackTraces());
}

TEST_F(QZSDKControllerTest, HiddenBonusGivesTheFullCoinsAndAbsentRewardsStillReachTheirManager) {
    korvel::test::PointBackendAt(backend.url());
    LoginAnswer answer = DueBonus();
    // A hidden bonus is not held back from the wallet, so all 1000 coins are passed on instead of
    // 1000 - 100 = 900. The ads reward is erased too, and its event must still be raised, with
    // both rewards absent.
    answer.data["showDailyBonus"] = false;
    answer.data.erase("coinsOnAds");
    backend.AnswerLogin(answer);
    RecordSinks();
    auto* sdk = Wake();
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 3));
    EXPECT_EQ(steps,
              (std::vector<std::string>{"dailyBonus:hidden", "enable:on", "economy:A:on:1000", "rewards:none:none"}));
}

TEST_F(QZSDKControllerTest, AMissingRequiredMemberStopsTheHandOverAtItsStep) {
    struct Case {
        const char* name;
        std::function<void(LoginAnswer&)> change;
        // The steps expected before the stop. An empty list does not mean that nothing happens; it
        // marks the case in which the login completes but the economy step is left out.
        std::vector<std::string> reached;
    };
    const std::vector<Case> cases = {
        {"no daily bonus switch", [](LoginAnswer& a) { a.data.erase("dailyBonusEnable"); }, {"dailyBonus:shown"}},
        {"buckets without the economy switch",
         [](LoginAnswer& a) { a.data.erase("economyEnable"); },
         {"dailyBonus:shown", "enable:on"}},
        {"no buckets: the wallet is left alone", [](LoginAnswer& a) { a.data.erase("bucketMapping"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh engine and controller. This TearDown closes the SetUp that ran
        // before the body, and the last SetUp here is closed by the TearDown after it.
        TearDown();
        SetUp();
        steps.clear();
        // The backend outlives the manual TearDown and SetUp, so calls from earlier cases are
        // still recorded and only the growth counts.
        const std::size_t loginsBefore = backend.Calls("/userLoadOrCreate").size();
        korvel::test::PointBackendAt(backend.url());
        LoginAnswer answer = DueBonus();
        c.change(answer);
        backend.AnswerLogin(answer);
        RecordSinks();
        auto* sdk = Wake();
        bool raised = false;
        sdk->LoginDone.Add([&] { raised = true; });
        Settle(3);
        if (c.reached.empty()) {
            EXPECT_TRUE(sdk->IsLoginDone());
            // Without buckets there is no economy entry, but the steps after it still run, down to
            // the rewards.
            EXPECT_EQ(steps, (std::vector<std::string>{"dailyBonus:shown", "enable:on", "rewards:50:none"}));
            continue;
        }
        EXPECT_EQ(steps, c.reached);
        EXPECT_FALSE(sdk->IsLoginDone());
        EXPECT_FALSE(raised);
        EXPECT_EQ(VerdoCache::Pid(), "P-7") << "the steps before the stop stay applied";
        EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), loginsBefore + 1) << "a stopped hand-over is not retried";
    }
}

TEST_F(QZSDKControllerTest, AMissingReceiverStopsTheHandOverAtItsStep) {
    korvel::test::PointBackendAt(backend.url());
    backend.AnswerLogin(DueBonus());
    // The receiver itself is installed and gets called, but it returns no reward. The hand-over
    // therefore stops right after it, before "enable:on", although the other receivers are
    // present.
    RecordSinks(std::nullopt);  // no daily bonus manager
    auto* sdk = Wake();
    Settle(3);
    EXPECT_EQ(steps, std::vector<std::string>{"dailyBonus:shown"});
    EXPECT_FALSE(sdk->IsLoginDone());
    // The player id is stored before the receivers are called, so it stays even though the login
    // is never reported as done.
    EXPECT_EQ(VerdoCache::Pid(), "P-7");
}

TEST_F(QZSDKControllerTest, WithoutNetworkTheLoginIsRetriedOnceTheNetworkReturns) {
    // Set before waking, so that the very first attempt already finds no network.
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    RecordSinks();
    auto* sdk = Wake();
    Settle(1.5);
    ASSERT_FALSE(sdk->IsLoginDone());
    // The backend comes up while the network is still away: the checks go on without a login.
    korvel::test::PointBackendAt(backend.url());
    backend.AnswerLogin(DueBonus());
    Settle(20);
    EXPECT_TRUE(backend.Calls("/userLoadOrCreate").empty());
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The login has to follow within 5.5 s of the network's return, and it is the only one the
    // backend receives, since nothing was sent to it during the 20 s before.
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 5.5));
    EXPECT_EQ(backend.Calls("/userLoadOrCreate").size(), 1u);
}

TEST_F(QZSDKControllerTest, AFailedLoginWithNetworkIsRetriedWithAGrowingWait) {
    korvel::test::PointBackendAt(backend.url());
    backend.AnswerLogin(DueBonus());
    const auto refusal = BackendReply::Refusal(QZ::ApiErrorCode::Unexpected_Failure, "down", 500, 500);
    // The scripted refusals are used up first, after which the answer set by AnswerLogin applies,
    // so the fourth login succeeds.
    backend.Script("/userLoadOrCreate", {refusal, refusal, refusal});
    RecordSinks();
    auto* sdk = Wake();
    auto logins = [&] { return backend.Calls("/userLoadOrCreate").size(); };
    // On the fake clock the logins come at about 1, 6, 16 and 36 s, as the waits are 5, 10 and 20
    // s. The checks fall at 1.5, 6.5, 15.5, 16.7 and 35.7 s, on both sides of each longer wait, so
    // a wait that is too short fails as well as one that is too long.
    Settle(1.5);
    EXPECT_EQ(logins(), 1u);
    Settle(5);  // 5 s after the first failure
    EXPECT_EQ(logins(), 2u);
    Settle(9);  // the next wait is 10 s
    EXPECT_EQ(logins(), 2u);
    Settle(1.2);
    EXPECT_EQ(logins(), 3u);
    Settle(19);  // then 20 s
    EXPECT_EQ(logins(), 3u);
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 1.5));
    EXPECT_EQ(logins(), 4u);
    // Longer than a doubled wait of 40 s would be, so a retry still pending after the success
    // would show up.
    Settle(60);
    EXPECT_EQ(logins(), 4u) << "an answer ends the retries";
}

TEST_F(QZSDKControllerTest, CountersQueuedDuringACallAreSentNewestFirstOneAtATimeAndMirrored) {
    auto* sdk = LoggedIn();
    // Only one call is open at a time, so the next three increments queue up behind this one. Each
    // answer then sends the newest entry left, which gives count_bid_call, gameStart and
    // total_bid: the reverse of the order in which they were added.
    sdk->UpdateDataCounter("profile_data/total_win", 1);  // in flight from here
    sdk->UpdateDataCounter("profile_data/total_bid", 16);
    sdk->UpdateDataCounter("gameStart", 1);
    sdk->UpdateDataCounter("profile_data/count_bid_call", 1);
    Settle(0.5);
    EXPECT_EQ(Methods(), (std::vector<std::string>{
                             R"(updateDataCount {"profileDataKey":"profile_data/total_win","profileDataValue":1})",
                             R"(updateDataCount {"profileDataKey":"profile_data/count_bid_call","profileDataValue":1})",
                             R"(updateDataCount {"profileDataKey":"gameStart","profileDataValue":1})",
                             R"(updateDataCount {"profileDataKey":"profile_data/total_bid","profileDataValue":16})"}));
    EXPECT_TRUE(sdk->PendingDataCounters().empty());
    const Tree& profile = *sdk->GetProfileData();
    // An accepted increment is added to the local profile: 3 + 1 = 4 for a counter the login held,
    // while one it did not hold starts from 0. gameStart lies outside "profile_data/" and is not
    // copied into the profile.
    EXPECT_EQ(profile["total_win"], 4);  // 3 from the login
    EXPECT_EQ(profile["total_bid"], 16);
    EXPECT_EQ(profile["count_bid_call"], 1);
    EXPECT_FALSE(profile.contains("gameStart"));
}

TEST_F(QZSDKControllerTest, EqualCountersAreBothSentAndEachAnswerRemovesOne) {
    auto* sdk = LoggedIn();
    // The two entries cannot be told apart, so an answer must remove just one of them. Removing
    // all equal entries would lose an increment: one call instead of two, and a count of 1 instead
    // of 2.
    sdk->UpdateDataCounter("profile_data/win_double", 1);
    sdk->UpdateDataCounter("profile_data/win_double", 1);
    Settle(0.5);
    EXPECT_EQ(Methods().size(), 2u);
    EXPECT_TRUE(sdk->PendingDataCounters().empty());
    EXPECT_EQ((*sdk->GetProfileData())["win_double"], 2);
}

TEST_F(QZSDKControllerTest, ARefusedCounterKeepsItsEntryAndIsSentAgainAfterABackOff) {
    auto* sdk = LoggedIn();
    const auto refusal = BackendReply::Refusal(QZ::ApiErrorCode::Unexpected_Failure, "busy", 500, 500);
    // Scripted only after the login is done, because the hand-over's shop call uses the same path
    // and would otherwise take the first refusal.
    backend.Script("/methodCall", {refusal, refusal});
    sdk->UpdateDataCounter("profile_data/total_win", 1);
    Settle(1);
    EXPECT_EQ(Methods().size(), 1u);
    ASSERT_EQ(sdk->PendingDataCounters().size(), 1u) << "the refused increment is kept";
    // The local profile changes when the backend accepts the increment, not when it is queued. It
    // stays at 3 through both refusals and ends at 4, although the increment was sent three times.
    EXPECT_EQ((*sdk->GetProfileData())["total_win"], 3);
    // The sends come at about 0, 5 and 15 s. The checks at 1, 5.5, 14.5 and 16 s therefore see 1,
    // 2, 2 and 3 calls.
    Settle(4.5);  // 5 s after the refusal
    EXPECT_EQ(Methods().size(), 2u);
    Settle(9);  // the next wait is 10 s
    EXPECT_EQ(Methods().size(), 2u);
    Settle(1.5);
    EXPECT_EQ(Methods().size(), 3u);
    EXPECT_TRUE(sdk->PendingDataCounters().empty());
    EXPECT_EQ((*sdk->GetProfileData())["total_win"], 4);
}

TEST_F(QZSDKControllerTest, TextsAndShopMethodsAreSentWithTheirPayloads) {
    auto* sdk = LoggedIn();
    sdk->UpdateStrData("profile_data/last_five_match", "W/L");
    // Waiting after each request lets it finish before the next, so the recorded order is the
    // order of the calls made here.
    Settle(0.3);
    sdk->UpdateStrData("username", "Rhea");
    Settle(0.3);
    sdk->ShopUnlockUpdate("frame", 3);
    Settle(0.3);
    sdk->ShopUsingItem("avatar", 501, 2);
    Settle(0.3);
    sdk->ShopAdsUpdate("cardback", 4, 2);
    Settle(0.3);
    sdk->ResetShopData();
    Settle(0.3);
    // Member order in the payload texts matters, as whole strings are compared. A method without
    // arguments sends JSON null as its payload, which gives "restartShopData null".
    EXPECT_EQ(
        Methods(),
        (std::vector<std::string>{
            R"(updateStrData {"profileDataKey":"profile_data/last_five_match","profileDataValue":"W/L"})",
            R"(updateStrData {"profileDataKey":"username","profileDataValue":"Rhea"})",
            R"(shopUnlockUpdate {"type":"frame","id":3})", R"(shopUsingItem {"type":"avatar","id":501,"playerid":2})",
            R"(shopAdsUpdate {"type":"cardback","id":4,"adscount":2})", "restartShopData null"}));
    EXPECT_EQ((*sdk->GetProfileData())["last_five_match"], "W/L");
    // As with counters, only keys under "profile_data/" are copied into the local profile, under
    // the name after the slash.
    EXPECT_FALSE(sdk->GetProfileData()->contains("username"));
}

TEST_F(QZSDKControllerTest, CountersQueuedBeforeTheLoginWaitForTheFirstIncrementAfterIt) {
    korvel::test::PointBackendAt(backend.url());
    backend.AnswerLogin(DueBonus());
    RecordSinks();
    auto* sdk = Wake();
    // Queued while nobody is logged in. The completed login does not send it by itself: a second
    // later there is still no call. The next increment starts the queue, and both then go out.
    sdk->UpdateDataCounter("profile_data/total_match_start", 1);
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 3));
    Settle(1);
    EXPECT_TRUE(Methods().empty());
    sdk->UpdateDataCounter("profile_data/total_match_end", 1);
    Settle(0.5);
    EXPECT_EQ(Methods().size(), 2u);
    EXPECT_TRUE(sdk->PendingDataCounters().empty());
}

TEST_F(QZSDKControllerTest, ExperimentsComeFromTheLoginAndAreStoredForTheNextRun) {
    LoginAnswer answer = DueBonus();
    // Replaces the whole experiment object from DueBonus, so an experiment not listed here is
    // absent from the login.
    answer.data["experimentData"] = {{"Korvel_multiplayer_online", 2},
                                     {"Korvel_native_banner_refresh_rate", 30},
                                     {"Korvel_stat_issue", 2},
                                     {"Korvel_anim_avatar_unlock_ad_count", 4}};
    engine::PlayerPrefs::SetInt("Korvel_multiplayer_private", 1);
    korvel::test::PointBackendAt(backend.url());
    backend.AnswerLogin(answer);
    RecordSinks();
    auto* sdk = Wake();
    EXPECT_EQ(sdk->GetMultiplayerOnline(), 0) << "first run, before the login";
    std::vector<int> raised;
    // Each call of GetNativeAdsMaster raises this event with the value it returns, so one call
    // before and one after the login give {0, 0}. The event is static and outlives the controller,
    // and the handler refers to a local vector, so it has to be removed before the test ends.
    auto token = QZSDKController::OnNativeMaster.Add([&](int v) { raised.push_back(v); });
    EXPECT_EQ(sdk->GetNativeAdsMaster(), 0);
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 3));
    EXPECT_EQ(sdk->GetMultiplayerOnline(), 2);
    EXPECT_EQ(sdk->GetMultiplayerPrivate(), 1) << "the stored value stands in for a missing experiment";
    EXPECT_EQ(sdk->GetNativeAdsBannerRefreshRate(), 30);
    EXPECT_EQ(sdk->GetStatsIssueExpVariant(), 2);
    EXPECT_TRUE(engine::Debug::StackTraces()) << "a stats-issue variant above 1 logs every line with its stack";
    EXPECT_EQ(sdk->GetAvatarAdsRespons(), 4);
    EXPECT_EQ(sdk->GetNativeAdsMaster(), 0);
    EXPECT_EQ(raised, (std::vector<int>{0, 0}));
    QZSDKController::OnNativeMaster.Remove(token);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Korvel_multiplayer_online", -1), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Korvel_native_banner_refresh_rate", -1), 30);
    // Only experiments that the login held are stored. The avatar count is an exception: its
    // getter returns the login's 4, but nothing is written to the preferences.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Korvel_native_banner_in_game"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Korvel_anim_avatar_unlock_ad_count"));
    // Saved before the storage restart below, so that the next run has the values to read.
    engine::PlayerPrefs::Save();

    // The next run reads the stored values before its login answers, then that login's.
    engine::Object::Destroy(sdk->gameObject());
    // Lets the old controller go completely before its session, services and storage are reset
    // under it; the next one can then become the instance.
    Settle(0.1);
    QZ::UserManager::SharedController().ResetForTests();
    korvel::test::ResetBackendServices();
    harness().RestartStorage();
    VerdoCache::ResetForTests();
    korvel::test::PointBackendAt(backend.url());
    answer.data["experimentData"] = {{"Korvel_multiplayer_online", 3}};
    backend.AnswerLogin(answer);
    RecordSinks();
    auto* next = Wake();
    // Before the second login the stored 2 from the first run is returned, and afterwards the new
    // answer's 3. The stats-issue variant was 2 in the first run but is not read from the
    // preferences, so it starts at 0 again.
    EXPECT_EQ(next->GetMultiplayerOnline(), 2);
    EXPECT_EQ(next->GetStatsIssueExpVariant(), 0);
    ASSERT_TRUE(SettleUntil([&] { return next->IsLoginDone(); }, 3));
    EXPECT_EQ(next->GetMultiplayerOnline(), 3);
}

TEST_F(QZSDKControllerTest, TheGameBridgeAnswersZeroAndTheLoginsGenericPopupIsHandedOut) {
    korvel::test::PointBackendAt(backend.url());
    Tree json = DueBonus().Json();
    // Placed at the top level of the answer, beside its data member, which is why the test works
    // on the JSON tree.
    json["genericPopupData"] = {{"show", true},       {"title", "News"}, {"message", "Hello"},
                                {"buttonText", "OK"}, {"imageUrl", ""},  {"buttonClickRedirectUrl", ""},
                                {"isSoft", true}};
    // The answer of the shop call made during the hand-over is the session's newest one.
    backend.Answer("/userLoadOrCreate", BackendReply::Json(json));
    backend.Answer("/methodCall", BackendReply::Json(json));
    RecordSinks();
    auto* sdk = Wake();
    // The bridge exists as soon as the controller is awake and answers zero for both counts, while
    // the popup is null until a login has answered.
    ASSERT_NE(QZ::QZSDK::GameBridge(), nullptr);
    EXPECT_EQ(QZ::QZSDK::GameBridge()->GetGamesPlayed(), 0);
    EXPECT_EQ(QZ::QZSDK::GameBridge()->GetGamesWon(), 0);
    EXPECT_EQ(QZ::QZSDK::GetGenericPopupData(), nullptr);
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 3));
    auto popup = QZ::QZSDK::GetGenericPopupData();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->show);
    EXPECT_EQ(popup->title, "News");
    EXPECT_TRUE(popup->isSoft);
}

TEST_F(QZSDKControllerTest, APrivateRoomLinkJoinsOnceTheLoginHasAnsweredAndOnlyForARoomCode) {
    std::vector<std::string> joined, toasts;
    // The real room code check is installed, so the test follows the rule the game itself uses;
    // only the join and the toast are recorded.
    LoginSinks::isRoomCode = &RoomJoin::IsRoomCodeValid;
    LoginSinks::joinPrivateRoom = [&](const std::string& code) { joined.push_back(code); };
    LoginSinks::toast = [&](const std::string& text) { toasts.push_back(text); };
    // Launches the app link by hand: the address data has to be set before the handlers are
    // triggered, since they work on it.
    auto link = [](const std::string& code) {
        QZ::QZSDK::Instance().setAppLaunchURI(Tree{{"campaign", "private_room"}, {"deep_link_value", code}});
        QZ::QZSDK::TriggerURIHandlers();
    };
    // The first login fails without network; the backend answers the one after the network returns.
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    RecordSinks();
    auto* sdk = Wake();
    Settle(2);
    korvel::test::PointBackendAt(backend.url());
    backend.AnswerLogin(DueBonus());
    const std::string code = "AB1C2DE3";
    ASSERT_TRUE(RoomJoin::IsRoomCodeValid(code));
    link("ABCDEFG");  // longer than six characters, but not a room code
    EXPECT_EQ(toasts, std::vector<std::string>{"Wrong Room Code"});
    link(code);
    // Eight seconds without network: the valid code is neither joined nor refused in that time, it
    // only waits.
    Settle(8);
    EXPECT_TRUE(joined.empty()) << "the join waits for the login's answer";
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(SettleUntil([&] { return sdk->IsLoginDone(); }, 5.5));
    // The waiting join notices the finished login a little later and gets 0.55 s for it. A link
    // opened once the login is done must join within 0.1 s, as the next one shows.
    Settle(0.55);
    EXPECT_EQ(joined, std::vector<std::string>{code});

    const std::string next = "ZQ9R0ST7";
    link(next);
    Settle(0.1);
    EXPECT_EQ(joined, (std::vector<std::string>{code, next}));
    link("");
    // A refused code adds a second toast and no join, also when the player is already logged in.
    EXPECT_EQ(toasts.size(), 2u);
    EXPECT_EQ(joined.size(), 2u);
}

}  // namespace
