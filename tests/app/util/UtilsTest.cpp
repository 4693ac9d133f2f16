/*
 * Pins down the small helpers shared by the app: clock and date arithmetic, countdown and number
 * texts, screen and network checks, shuffling, seeded random numbers, JSON reading, the two
 * singleton bases and the shake effect. Tests that need objects, frames or a settable clock run on
 * the engine fixture; the others are plain calls. Reachability overrides and random seeds are
 * static state, so the tests set them explicitly and lift the reachability override when done.
 * Most checks sit on the edges of a rule, where a changed comparison or rounding step would show
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "app/util/AbstractController.h"
#include "app/util/GameRandom.h"
#include "app/util/JsonHelper.h"
#include "app/util/ShakeController.h"
#include "app/util/Singleton.h"
#include "app/util/Util.h"
#include "app/util/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/render/PostEffectState.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Screen.h"
#include "platform/device/Device.h"
#include "tests/support/EngineFixture.h"

using namespace Korvel;

namespace {

using UtilsTime = korvel::test::EngineFixture;

TEST_F(UtilsTime, EpochMillisecondsAndSecondsOfTheCurrentTime) {
    engine::DateTime::SetFakeNow(1999);
    EXPECT_EQ(Utils::MillisecondsNow(), 1999);
    // Whole seconds are cut, not rounded: 1999 ms gives 1.
    EXPECT_EQ(Utils::SecondsNow(), 1);
    engine::DateTime::SetFakeNow(1'700'000'000'123);
    EXPECT_FALSE(Utils::HasTimeElasped(Utils::MillisecondsNow() + 1000));
    // The comparison is strict: a moment equal to the current time has not elapsed yet.
    EXPECT_FALSE(Utils::HasTimeElasped(Utils::MillisecondsNow()));
    EXPECT_TRUE(Utils::HasTimeElasped(0));
    EXPECT_EQ(Utils::GetTime(), 1'700'000'000'123);
}

class RoutineHost final : public engine::Behaviour {};

TEST_F(UtilsTime, TheNetworkCheckRoutineReportsTheDevicesReachability) {
    auto* host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
    std::vector<bool> reports;
    for (auto reach :
         {platform::NetworkReachability::NotReachable, platform::NetworkReachability::ReachableViaCarrierDataNetwork}) {
        platform::Device::SetReachabilityForTests(reach);
        // The result comes through a callback while the routine runs, so a step follows each
        // start; one report per pass gives false, then true.
        host->StartRoutine(Utils::CheckInternetConnection([&](bool online) { reports.push_back(online); }));
        Step();
    }
    // The override is static; an empty value lifts it so that later tests don't inherit it.
    platform::Device::SetReachabilityForTests(std::nullopt);
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

TEST(Utils, EpochTimeReadsTheDateAsWrittenWhateverItsKind) {
    engine::DateTime local{2024, 2, 29, 13, 5, 7, 250};
    // Marking the date as local must not shift the result: the fields are read as if they were
    // UTC, so the outcome is the same in every time zone of the test machine.
    local.utc = false;
    EXPECT_EQ(Utils::GetEpochTime(local), 1'709'211'907'250);
    EXPECT_EQ(Utils::GetEpochTime(Utils::JanFirst1970), 0);
    // One second before the epoch gives -1000 ms; dates before 1970 count downwards and are not
    // clamped to zero.
    EXPECT_EQ(Utils::GetEpochTime(engine::DateTime{1969, 12, 31, 23, 59, 59, 0}), -1000);
}

TEST(Utils, CountdownTextShowsTheTwoLargestUnits) {
    struct Case {
        std::int64_t seconds;
        bool force;
        const char* text;
    };
    // Days, hours and minutes each bring a trailing space, seconds don't, so a text that stops
    // before the seconds ends in a space. For example 200000 s is 2 days (172800) with 27200 left,
    // which is 7 hours; the remaining 2000 s are dropped. The force flag adds the seconds even to
    // long spans: 86400 becomes "1d 0h 0s", with the minutes left out.
    const Case cases[] = {
        {86400, false, "1d 0h "}, {86400, true, "1d 0h 0s"}, {86399, false, "23h 59m "},
        {3600, false, "1h 0m "},  {3661, true, "1h 1m 1s"},  {61, false, "1m 1s"},
        {59, false, "59s"},       {0, false, "0s"},          {200000, false, "2d 7h "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Utils::FormatTwoTime(c.seconds, c.force), c.text);
    }
}

TEST(Utils, NumberTextGroupsOrCompressesWithTheSuffixChosenAfterRounding) {
    struct Case {
        std::int64_t number;
        bool compress;
        const char* text;
    };
    // Rounding to one decimal comes before the choice of suffix: 999950 is 999.95K, which rounds
    // to 1000K and so becomes 1M, while 999949 stays at 999.9K. B is the largest suffix, so bigger
    // numbers just grow in front of it. INT64_MIN is included because its magnitude doesn't fit in
    // a signed 64-bit integer; plain negation would overflow.
    const Case cases[] = {
        {999999, false, "999,999"}, {1234567, false, "1,234,567"},
        {-1234, false, "-1,234"},   {0, false, "0"},
        {1000000, true, "1M"},      {1234567, true, "1.2M"},
        {2500000000, true, "2.5B"}, {999999999, true, "1B"},  // not "1000M"
        {999950, true, "1M"},       {999949, true, "999.9K"},
        {1050, true, "1.1K"},       {10000000000000, true, "10000B"},
        {-1500000, true, "-1.5M"},  {INT64_MIN, true, "-9223372036.9B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Utils::GetLocaleNumber(c.number, c.compress), c.text);
    }
}

TEST(Utils, ScreenShapes) {
    // Width over height is 0.75 here, 0.5625 for 1080 by 1920 and about 0.46 for 1080 by 2340. The
    // middle shape is neither an iPad nor a narrow phone.
    engine::Screen::SetSize(1536, 2048);
    EXPECT_TRUE(Utils::IsIpad());
    engine::Screen::SetSize(1080, 1920);
    EXPECT_FALSE(Utils::IsIpad());
    EXPECT_FALSE(Utils::IsNarrowPhone());
    engine::Screen::SetSize(1080, 2340);
    EXPECT_TRUE(Utils::IsNarrowPhone());
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    EXPECT_FALSE(Utils::HasInternetConnection());
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Utils::HasInternetConnection());
    platform::Device::SetReachabilityForTests(std::nullopt);
    // 5 lies halfway between 0 and 10, so it lands halfway between 100 and 200.
    EXPECT_NEAR(ExtensionMethods::Remap(5, 0, 10, 100, 200), 150, 1e-4);
}

TEST(Util, ShuffleMakesASingleCycle) {
    std::vector<int> one{7};
    Util::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    // With two elements a single cycle can only be the swap. A uniform shuffle would leave them in
    // order half the time, so passing ten rounds by luck has a chance of 1 in 1024.
    for (int i = 0; i < 10; ++i) {
        std::vector<int> two{1, 2};
        Util::Shuffle(two);
        EXPECT_EQ(two, (std::vector<int>{2, 1}));
    }
    std::vector<int> many(20);
    std::iota(many.begin(), many.end(), 0);
    Util::Shuffle(many);
    // In a single cycle no element keeps its place. The values equal their starting indexes, so
    // one comparison per slot shows it.
    for (int i = 0; i < 20; ++i) EXPECT_NE(many[i], i);
    int a = 1, b = 2;
    Util::Swap(a, b);
    EXPECT_EQ(a, 2);
}

TEST(GameRandom, ASeedReplaysTheSequenceAndRangesKeepTheirBounds) {
    GameRandom::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(GameRandom::Range(0, 3));
    GameRandom::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(GameRandom::Range(0, 3), first[i]);
    // The integer range leaves out its upper bound, so (0, 3) yields 0, 1 or 2; the float range
    // below may reach both ends.
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 3);
    for (int i = 0; i < 500; ++i) {
        const float f = GameRandom::Range(-30.0f, 30.0f);
        EXPECT_TRUE(f >= -30.0f && f <= 30.0f);
    }
    // Equal bounds return that bound, though the half-open range is empty.
    EXPECT_EQ(GameRandom::Range(5, 5), 5);
}

// A record as the JSON reader expects it: Visit hands the visitor each member's name with a
// reference to fill, and a member absent from the text keeps its initial value.
struct Entry {
    int id = 0;
    std::string name;
    template <class V>
    void Visit(V& v) {
        v("id", id);
        v("name", name);
    }
};

TEST(JsonHelper, ReadsATopLevelArray) {
    const auto entries = JsonHelper::GetJsonArray<Entry>(R"([{"id":1,"name":"a"},{"id":2}])");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].id, 2);
    EXPECT_EQ(entries[0].name, "a");
    // Text that doesn't parse gives an empty list and no exception.
    EXPECT_TRUE(JsonHelper::GetJsonArray<Entry>("not json").empty());
}

class Manager final : public Singleton<Manager> {};

class Controller final : public AbstractController<Controller> {
public:
    void Initialize() override { ++initialized; }
    // Counts the calls of Initialize, so a second setup of the same object would show.
    int initialized = 0;
};

using SingletonTest = korvel::test::EngineFixture;

TEST_F(SingletonTest, ALaterDuplicateDestroysItselfAndTheFirstKeepsServing) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    auto* duplicate = engine::GameObject::Create("Second");
    duplicate->AddComponent<Manager>();
    // The duplicate removes itself, and a frame has to pass before it can no longer be found by
    // name.
    Step();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    engine::Object::DestroyImmediate(first->gameObject());
    // This base doesn't create an object on demand: once the first is destroyed, Instance returns
    // null. The controller base tested next makes one.
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SingletonTest, AControllerIsMadeOnFirstUseOnceAndResetDropsIt) {
    Controller* made = Controller::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "Controller");
    EXPECT_EQ(made->initialized, 1);
    EXPECT_EQ(Controller::Instance(), made);
    // A second controller added by hand doesn't take over from the one already serving.
    engine::GameObject::Create("Other")->AddComponent<Controller>();
    EXPECT_EQ(Controller::Instance(), made);
    made->Reset();
    // Reset takes effect once a frame has run; the next call of Instance then builds and
    // initializes a new object.
    Step();
    EXPECT_EQ(engine::GameObject::Find("Controller"), nullptr);
    Controller* again = Controller::Instance();  // a fresh one, made again on use
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->initialized, 1);
    EXPECT_NE(engine::GameObject::Find("Controller"), nullptr);
}

TEST_F(SingletonTest, AShakeGivesTwentyRandomPushesAfterTheCallThenRests) {
    auto* shake = engine::GameObject::Create("Shake")->AddComponent<ShakeController>();
    EXPECT_EQ(ShakeController::instance.get(), shake);
    shake->SetRippleEffect({0, 0, 0}, 1);
    EXPECT_EQ(engine::render::PostEffectState::ripple.centre, (engine::Vector2{0.5f, 0.5f}));
    int pushes = 0;
    // Forty frames are twice the expected length, so the shake has also come to rest when the loop
    // ends.
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        if (shake->Amount != 0) ++pushes;
        EXPECT_LE(std::abs(engine::render::PostEffectState::ripple.amount), 30.0f);
    }
    EXPECT_NEAR(pushes, 20, 1);  // strength 1 lasts 20 frames at 0.05 a frame
    EXPECT_EQ(shake->Amount, 0);
    // One more frame lets the resting state reach the render settings before they are read.
    Step();
    EXPECT_EQ(engine::render::PostEffectState::ripple.amount, 0);
    engine::Object::DestroyImmediate(shake->gameObject());
    EXPECT_EQ(ShakeController::instance.get(), nullptr);
}

}  // namespace
