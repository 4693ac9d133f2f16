// The room choice: quick play, typed and new private codes, the code check and the invitation links.

#include <gtest/gtest.h>

#include "engine/routine/WorkerPool.h"
#include "engine/ui/InputField.h"
#include "gameserver/room/RoomJoin.h"
#include "platform/device/Device.h"
#include "platform/vendors/AttributionStandIn.h"
#include "sdk/session/UserManager.h"
#include "telemetry/attribution/AppsFlyerManager.h"
#include "telemetry/attribution/URIHandler.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::NetworkReachability;

// The chosen room and its code are static members of RoomJoin, shared by its instances. SetUp
// therefore builds a chooser with its input field and then puts the static state back to the
// default room.
class RoomChoice : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        auto* object = engine::GameObject::Create("RoomJoin");
        input = engine::GameObject::Create("Code")->AddComponent<engine::InputField>();
        join = object->AddComponent<RoomJoin>();
        join->roomCodeInput = input;
        // The recorded choice and RoomCode are separate values, so both are reset here; either
        // could still hold a code from an earlier test.
        join->JoinGameRoom("default", 0);
        RoomJoin::RoomCode = "default";
        RoomJoin::RoomLink.clear();
    }
    void TearDown() override {
        // Drops the reachability set by a test, so that the next one does not inherit it.
        platform::Device::SetReachabilityForTests(std::nullopt);
        QZ::UserManager::SharedController().ResetForTests();
        QZ::AppsFlyerManager::ResetForTests();
        QZ::URIHandler::getInstance().ResetForTests();
        QZ::StatsController::clearInstance();
        EngineFixture::TearDown();
    }
    // Frames until the condition holds, each after the link tasks on the workers have finished.
    bool Settle(const std::function<bool()>& condition) {
        for (int i = 0; i < 300 && !condition(); ++i) {
            engine::WorkerPool::Shared().WaitIdle();
            Step();
        }
        return condition();
    }
    // Keeps the button rows and the rows about private codes, so that other counters written along
    // the way do not disturb the expected numbers.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const auto& r : stats->GetRecordedRows())
            if (r.rfind("button,", 0) == 0 || r.rfind("debug,1,,private", 0) == 0) rows.push_back(r);
        return rows;
    }
    // Checks the whole recorded choice. Code and bet differ between the paths, while the empty
    // labels, the spec "3" and the absent mode are expected of each of them.
    static void ExpectChoice(const std::string& code, std::int64_t bet) {
        const RoomJoinInfoStruct info = RoomJoin::RoomInfo();
        EXPECT_EQ(info.roomCode, code);
        EXPECT_EQ(info.betAmt, bet);
        EXPECT_TRUE(info.labels.empty());
        EXPECT_EQ(info.roomJoinSpec, "3");
        EXPECT_FALSE(info.modeId.has_value());
    }

    QZ::StatsController* stats = nullptr;
    RoomJoin* join = nullptr;
    engine::InputField* input = nullptr;
};

TEST(RoomCodes, TheCheckFollowsTheLetterAndDigitPattern) {
    struct Case {
        const char* code;
        bool valid;
    };
    // The accepted shape is letter, letter, digit, letter, digit, letter, letter, digit. The colon
    // follows '9' in ASCII and '@' comes just before 'A', so these two catch a range that is one
    // too wide. The byte C3 is negative where char is signed and must be refused too.
    const Case cases[] = {
        {"AB1C2DE3", true},  {"ZZ9Z9ZZ0", true},   {"OO0O0OO0", true},   // O is accepted at letter places
        {"AB1C2DEF", false}, {"AB1C2DE:", false},  {"ab1c2de3", false},  // a letter or a colon last; lower case
        {"AB1C2DE", false},  {"AB1C2DE34", false}, {"", false},          // 7 and 9 characters; empty
        {"1B1C2DE3", false}, {"AB1C2D@3", false},  {"AB1C2DE\xC3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RoomJoin::IsRoomCodeValid(c.code), c.valid) << c.code;
}

// The codes are random, so the test draws many of them, with arguments from 0 to 11, and checks
// each one.
TEST(RoomCodes, EveryMadeCodePassesTheCheckAndHoldsNoO) {
    bool sawEveryPlace[8] = {};
    for (int i = 0; i < 2000; ++i) {
        const std::string code = RoomJoin::GenerateRandomChar(i % 12);
        ASSERT_TRUE(RoomJoin::IsRoomCodeValid(code)) << code;
        EXPECT_EQ(code.find('O'), std::string::npos) << code;
        // A valid code can hold Z just at letter places and 9 just at digit places, so each place
        // is watched for the last value of its range. If the 25 letters are drawn evenly, 2000
        // draws without a Z have odds of about (24/25)^2000, or 10^-35.
        for (int p = 0; p < 8; ++p) sawEveryPlace[p] |= code[p] == 'Z' || code[p] == '9';
    }
    for (bool saw : sawEveryPlace) EXPECT_TRUE(saw);  // the last letter and digit are drawn too
}

// Either reachability or a login is enough for quick play to replace the choice. With neither, the
// earlier choice stays, yet the button row is still written, which gives three rows for three
// cases.
TEST_F(RoomChoice, QuickPlayRecordsTheDefaultRoomWithReachabilityOrLoginAndAlwaysCounts) {
    struct Case {
        NetworkReachability reach;
        bool loggedIn;
        bool recorded;
    };
    const Case cases[] = {{NetworkReachability::ReachableViaLocalAreaNetwork, false, true},
                          {NetworkReachability::NotReachable, true, true},
                          {NetworkReachability::NotReachable, false, false}};
    for (const auto& c : cases) {
        // Starts each case from a private code with bet 0, so that a replaced choice ("default",
        // 500) and an untouched one can be told apart.
        RoomJoin::RoomCode = "AB1C2DE3";
        join->JoinGameRoom("AB1C2DE3", 0);
        platform::Device::SetReachabilityForTests(c.reach);
        if (c.loggedIn)
            QZ::UserManager::SharedController().SetLoginRecordForTests("p1", "tok");
        else
            QZ::UserManager::SharedController().ResetForTests();
        join->RandomRoomJoin(500);
        if (c.recorded) {
            ExpectChoice("default", 500);
            EXPECT_EQ(RoomJoin::RoomCode, "default");
        } else {
            ExpectChoice("AB1C2DE3", 0);
            EXPECT_EQ(RoomJoin::RoomCode, "AB1C2DE3");
        }
    }
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& r : rows) EXPECT_EQ(r.rfind("button,1,online,,,,,", 0), 0u) << r;
}

// Goes through the three outcomes in turn: empty text is refused without a row, a malformed code
// is refused with a row and cleared, and a valid code is joined.
TEST_F(RoomChoice, ATypedCodeIsJoinedWhenValidAndClearedWithItsRowWhenNot) {
    int joined = 0, refused = 0;
    auto act = [&] { ++joined; };
    auto fail = [&] { ++refused; };

    input->SetText("");
    join->JoinRoom(act, fail);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(Rows().empty());  // an empty code counts nothing

    // Eight characters long, but the last place needs a digit, so the code fails on its pattern
    // and not on its length.
    input->SetText("AB1C2DEF");
    join->JoinRoom(act, fail);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(join->rCode, "");
    // The refused code has not reached the recorded choice, which is still the one from SetUp.
    ExpectChoice("default", 0);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("debug,1,,private,,invalid,,", 0), 0u) << rows[0];  // class empty, not the code

    input->SetText("KQ4R7ST2");
    join->JoinRoom(act, fail);
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(RoomJoin::RoomCode, "KQ4R7ST2");
    ExpectChoice("KQ4R7ST2", 0);
}

// Without reachability the refusal callback runs, and both RoomCode and the recorded choice stay
// as they were. A carrier connection is enough to make a table.
TEST_F(RoomChoice, ANewPrivateTableNeedsReachability) {
    int made = 0, refused = 0;
    platform::Device::SetReachabilityForTests(NetworkReachability::NotReachable);
    join->OnShareRoomCode([&] { ++made; }, [&] { ++refused; });
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(RoomJoin::RoomCode, "default");
    ExpectChoice("default", 0);

    platform::Device::SetReachabilityForTests(NetworkReachability::ReachableViaCarrierDataNetwork);
    join->OnShareRoomCode([&] { ++made; }, [&] { ++refused; });
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(RoomJoin::IsRoomCodeValid(RoomJoin::RoomCode));
    // The new code is random, so the choice is compared with RoomCode itself; the two have to
    // agree.
    ExpectChoice(RoomJoin::RoomCode, 0);
}

TEST_F(RoomChoice, InvitationLinksGoThroughTheAttributionServiceWithTheirParameters) {
    std::vector<QZ::AppsFlyerManager::Params> asked;
    platform::vendors::AttributionStandIn::Shared().SetLinkAnswer(
        [&](const std::string&, const QZ::AppsFlyerManager::Params& p, std::function<void(std::string)> deliver) {
            asked.push_back(p);
            deliver("https://link.test/" + p.begin()->second);
        });
    RoomJoin::RoomCode = "KQ4R7ST2";
    auto link = join->GetRoomLink();
    ASSERT_TRUE(Settle([&] { return link.IsDone(); }));
    EXPECT_FALSE(link.Failed());
    join->ShareRoomLink();
    // The code is in the input field as soon as ShareRoomLink returns, while RoomLink is filled
    // some frames later, hence the wait below.
    EXPECT_EQ(input->text(), "KQ4R7ST2");
    ASSERT_TRUE(Settle([&] { return !RoomJoin::RoomLink.empty(); }));
    ASSERT_EQ(asked.size(), 2u);
    // GetRoomLink sends the code as "deep_link_value" together with the campaign fields;
    // ShareRoomLink sends it as "roomCode" without them.
    EXPECT_EQ(asked[0], (QZ::AppsFlyerManager::Params{{"deep_link_value", "KQ4R7ST2"},
                                                      {"media_source", "organic"},
                                                      {"c", "private_room"},
                                                      {"af_ad_type", "join_common"},
                                                      {"iscache", "false"},
                                                      {"is_retargeting", "true"}}));
    EXPECT_EQ(asked[1], (QZ::AppsFlyerManager::Params{
                            {"roomCode", "KQ4R7ST2"}, {"iscache", "false"}, {"is_retargeting", "true"}}));
}

TEST_F(RoomChoice, ALinkThatNeverComesLeavesNothingToShareAfterTheTimeOut) {
    // This answer drops the deliver callback, so nothing but the time-out can end the two
    // requests.
    platform::vendors::AttributionStandIn::Shared().SetLinkAnswer(
        [](const std::string&, const QZ::AppsFlyerManager::Params&, std::function<void(std::string)>) {});
    RoomJoin::RoomCode = "KQ4R7ST2";
    auto link = join->GetRoomLink();
    join->ShareRoomLink();
    // Runs half a second past the limit, so the result does not hang on the exact frame in which
    // the time-out falls.
    RunFor(QZ::AppsFlyerManager::kLinkTimeoutSeconds + 0.5);
    ASSERT_TRUE(link.IsDone());
    EXPECT_TRUE(link.Failed());
    EXPECT_TRUE(RoomJoin::RoomLink.empty());
    // The time-out must also clear this flag, or the manager would go on reporting a link in
    // progress that nobody will deliver.
    EXPECT_FALSE(QZ::AppsFlyerManager::getInstance().link_generation_in_progress);
}

TEST_F(RoomChoice, EachRoomJoinListensToDeepLinksWhileItLives) {
    // The probe has the chooser and the listener's name but an empty last member, and it is still
    // found, so these two are enough to identify a listener.
    QZ::QZListener probe{join, "OnDeepLinkInteraction", {}};
    EXPECT_TRUE(QZ::QZObservable::Instance().IsListenerPresent(probe, QZ::QZObservableType::DeepLink));
    EXPECT_EQ(RoomJoin::instance.get(), join);
    // The destruction takes effect at once: the listener and the static instance are checked
    // without a frame in between.
    engine::Object::DestroyImmediate(join->gameObject());
    EXPECT_FALSE(QZ::QZObservable::Instance().IsListenerPresent(probe, QZ::QZObservableType::DeepLink));
    EXPECT_FALSE(RoomJoin::instance);
}

// The attribution service may hand over an invitation's parameters before any room chooser listens (the start of
// the run opened by the link): the chooser that wakes then dispatches them, once.
TEST_F(RoomChoice, AChooserThatWakesWithAnInvitationPendingDispatchesIt) {
    auto& router = QZ::URIHandler::getInstance();
    std::vector<QZ::URIHandler::Params> routed;
    router.registerPathPrefixAndCallback("private_room", [&](const auto& params) { routed.push_back(params); });
    // Removes the chooser that SetUp made, since it would otherwise be listening when the
    // invitation arrives.
    engine::Object::DestroyImmediate(join->gameObject());
    const QZ::URIHandler::Params invitation = {{"campaign", "private_room"}, {"deep_link_value", "AB1C2DE3"}};
    // The callback is already registered, but without a chooser the router just keeps the
    // parameters as pending.
    router.checkAndParseURIAppsFlyer(invitation);
    ASSERT_TRUE(router.HasPending());
    EXPECT_TRUE(routed.empty()) << "no chooser listened";

    join = engine::GameObject::Create("RoomJoin")->AddComponent<RoomJoin>();
    // No frame is stepped after AddComponent, so the chooser dispatches the invitation while it is
    // being added. The parameters arrive unchanged.
    EXPECT_EQ(routed, std::vector<QZ::URIHandler::Params>{invitation});
    EXPECT_FALSE(router.HasPending());
    // A later chooser finds nothing pending and dispatches nothing.
    engine::GameObject::Create("RoomChoice")->AddComponent<RoomJoin>();
    EXPECT_EQ(routed.size(), 1u);
}

}  // namespace
