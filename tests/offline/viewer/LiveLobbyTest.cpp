// The live-match lobby: templates, the cards' invented scores and viewer counts, and the listing on the real
// lobby scene stepped on the fake clock.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/table/AvatarUI.h"
#include "app/table/ProfileLoader.h"
#include "app/util/GameRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/ObjectPath.h"
#include "offline/TV_MatchData.h"
#include "offline/viewer/LiveMatchData.h"
#include "offline/viewer/MatchInfo.h"
#include "offline/viewer/TvLobbyLoader.h"
#include "platform/device/Device.h"
#include "scenes/LiveLobbyScene.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using RIZUVO::InventedScores;
using RIZUVO::LiveMatchData;
using RIZUVO::MatchInfo;
using RIZUVO::NumberOfPlayers;

// Draws many times from each template and compares the set of results with the expected range, so
// both a value outside the range and a missing one fail.
TEST(LiveMatchTemplate, PlayerAndGameCountsAreDrawnFromTheirWholeRanges) {
    struct Case {
        NumberOfPlayers players;
        int maxGameCount;
        int fewest, most, mostGames;
    };
    // The random kind gives 2 to 5 players, both ends included, while the fixed kinds give one
    // number. Games run from 1 up to and including maxGameCount.
    const Case cases[] = {
        {NumberOfPlayers::RANDOM_BETWEEN_TWO_INT, 4, 2, 5, 4},
        {NumberOfPlayers::FOUR, 1, 4, 4, 1},
        {NumberOfPlayers::TWO, 7, 2, 2, 7},
    };
    // A fixed seed makes the draws the same on each run. With at most seven possible values, 500
    // draws leave practically no chance of missing one.
    Korvel::GameRandom::Seed(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.players));
        LiveMatchData t;
        t.noOfPlayers = c.players;
        t.maxGameCount = c.maxGameCount;
        std::set<int> players, games;
        for (int i = 0; i < 500; ++i) {
            players.insert(t.GetTotalPlayersNumber());
            games.insert(t.GetRandomGameCount());
        }
        EXPECT_EQ(*players.begin(), c.fewest);
        EXPECT_EQ(*players.rbegin(), c.most);
        // Shows that there are no gaps: 2 to 5 must give 5 - 2 + 1 = 4 different values.
        EXPECT_EQ(static_cast<int>(players.size()), c.most - c.fewest + 1);
        EXPECT_EQ(*games.begin(), 1);
        EXPECT_EQ(*games.rbegin(), c.mostGames);
    }
}

// The bag is not a tenth-based amount: its digits are written after the point, so 3 adds .3 while
// 12 adds only .12. A game with a negative score loses its bag, which Add also sets to 0 in
// bagPerGame.
TEST(InventedScores, ABagScoreIsReadAsTheDigitsAfterThePointAndANegativeScoreDropsIt) {
    struct Case {
        const char* what;
        std::vector<int> scores, bags;  // one column, one entry per game
        float fractional;
        int whole;
        std::vector<int> bagsAfter;
    };
    // In the truncation case -4 drops its 7 and 1 with 3 reads as 1.3, so the sum is -2.7 and the
    // whole total is -2, not -3. In the last case 7.3 + 2.5 gives 9.8, cut to 9.
    const Case cases[] = {
        {"7 and 3", {7}, {3}, 7.3f, 7, {3}},
        {"7 and 12", {7}, {12}, 7.12f, 7, {12}},
        {"a bag of 0", {5}, {0}, 5.0f, 5, {0}},
        {"-4 and 7", {-4}, {7}, -4.0f, -4, {0}},
        {"truncated toward zero", {-4, 1}, {7, 3}, -2.7f, -2, {0, 3}},
        {"several games", {7, 2}, {3, 5}, 9.8f, 9, {3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InventedScores s;
        // Each game is a row with one entry per column; here a row has a single column.
        for (std::size_t g = 0; g < c.scores.size(); ++g) {
            s.perGame.push_back({c.scores[g]});
            s.bagPerGame.push_back({c.bags[g]});
        }
        s.Add(true);
        EXPECT_NEAR(s.fractionalTotals[0], c.fractional, 1e-4);
        EXPECT_EQ(s.totals[0], c.whole);
        for (std::size_t g = 0; g < c.bagsAfter.size(); ++g) EXPECT_EQ(s.bagPerGame[g][0], c.bagsAfter[g]);
    }
    // Without fractions the bags are left out and the columns are summed over the games: -4 + 6 =
    // 2 and 3 + 1 = 4.
    InventedScores plain;
    plain.perGame = {{-4, 3}, {6, 1}};
    plain.bagPerGame = {{7, 7}, {7, 7}};
    plain.Add(false);
    EXPECT_EQ(plain.totals, (std::vector<int>{2, 4}));
}

TEST(InventedScores, NumbersShowWithOneDecimalAndDigitGrouping) {
    struct Case {
        double value;
        const char* shown;
    };
    // Covers the awkward roundings: -0.04 loses its sign when it becomes zero, 1234567.25 goes up
    // to .3, and 999.96 carries into a fourth digit and so gains a comma.
    const Case cases[] = {{12, "12.0"},   {1234.5, "1,234.5"},         {-4, "-4.0"},       {7.12, "7.1"}, {0.04, "0.0"},
                          {-0.04, "0.0"}, {1234567.25, "1,234,567.3"}, {999.96, "1,000.0"}};
    for (const auto& c : cases) EXPECT_EQ(RIZUVO::FormatN1(c.value), c.shown) << c.value;
}

// Opens the lobby scene with a fixed random seed and a pretended network state. The lobby fills
// itself as the clock moves; tests that need exact figures make a card from the template and call
// Init on it themselves.
class LiveLobby : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The lobby sends the player away when there is no network, so a connection is pretended
        // here. TearDown removes the pretence with nullopt.
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        // A test stores a lambda here that refers to one of its local variables, so it must not
        // outlive that test.
        RIZUVO::TV_MatchData::loadMainMenu = nullptr;
        platform::Device::SetReachabilityForTests(std::nullopt);
        UiFixture::TearDown();
    }
    void Open(std::uint32_t seed) {
        // Seeded before the scene is built, so that whatever is drawn during the build repeats as
        // well.
        Korvel::GameRandom::Seed(seed);
        scenes::BuildLiveLobbyScene(*engine::SceneManager::GetActiveScene());
        lobby = engine::GameObject::Find("LiveLobby")->GetComponent<RIZUVO::TvLobbyLoader>();
        ASSERT_NE(lobby, nullptr);
    }
    /// A card made from the scene's template, not yet filled.
    MatchInfo* Card() {
        auto* card = engine::Object::Instantiate(lobby->MatchInfoPrefab.get(), lobby->Content.get());
        card->gameObject()->SetActive(true);
        return card;
    }
    static std::string NameOf(engine::GameObject* avatar) {
        return avatar->GetComponent<Korvel::AvatarUI>()->GetAvatarText()->text();
    }
    static std::vector<std::string> Scores(MatchInfo* card) {
        std::vector<std::string> out;
        for (const auto& label : card->scoreLabels) out.push_back(label->text());
        return out;
    }

    RIZUVO::TvLobbyLoader* lobby = nullptr;
};

TEST_F(LiveLobby, ListsOneToFiveCardsOnlyAfterItsWaitWithAFreshHolder) {
    std::set<std::size_t> listed;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // The loop rebuilds the whole fixture for each seed. The first pass uses the SetUp that
        // gtest has already run, and the SetUp after the loop gives gtest's own TearDown something
        // to take down.
        if (seed > 1) SetUp();
        Open(seed);
        // The wait is drawn between 2 and 5 seconds. Stopping at 1.98 is just before the shortest
        // one, and 3.1 more seconds reach 5.08, just past the longest.
        RunFor(1.98);
        EXPECT_TRUE(lobby->cards.empty());
        EXPECT_TRUE(lobby->WaitTxt->gameObject()->activeInHierarchy());
        ASSERT_NE(RIZUVO::TV_MatchData::instance.get(), nullptr);
        EXPECT_FALSE(RIZUVO::TV_MatchData::instance->HasLiveMatchData);
        ASSERT_TRUE(RunUntil([&] { return !lobby->cards.empty(); }, 3.1));
        EXPECT_GE(lobby->waitSeconds, 2.0f);
        EXPECT_LE(lobby->waitSeconds, 5.0f);
        EXPECT_FALSE(lobby->WaitTxt->gameObject()->activeInHierarchy());
        listed.insert(lobby->cards.size());
        EXPECT_LE(lobby->cards.size(), 5u);
        for (const auto& card : lobby->cards) {
            EXPECT_EQ(card->avatars.size(), 4u);
            for (const auto& avatar : card->avatars) EXPECT_FALSE(NameOf(avatar.get()).empty());
            // Team play with whole scores: "(a / b)" from the column totals.
            const auto& t = card->scores.totals;
            EXPECT_EQ(card->scoreLabels.front()->text(),
                      "(" + std::to_string(t[0]) + " / " + std::to_string(t[1]) + ")");
        }
        TearDown();
    }
    SetUp();
    EXPECT_GT(listed.size(), 1u) << "the number of cards varies";
}

TEST_F(LiveLobby, EachLayoutShowsItsTotalsAsTheCardAsks) {
    Open(5);
    Korvel::ProfileLoader* profiles = Korvel::ProfileLoader::instance.get();
    ASSERT_NE(profiles, nullptr);
    // The cards below take names from index 5 on, so five players need indexes 5 to 9, which ten
    // profiles cover.
    profiles->MakeProfiles(10);
    struct Case {
        const char* what;
        bool team;
        int players, score, bag;
        bool fractional;
        int games;
        std::vector<std::string> shown;
    };
    // Team, whole: 4 over three games is 12 a side. Fractional: 12 with a bag of 3 reads 12.3. Two
    // players: -4 twice is -8, with the bag of 7 dropped. Three players: 7 with a bag of 12 is
    // 7.12, shown as 7.1 because only one decimal is kept.
    const Case cases[] = {
        {"team, whole scores", true, 4, 4, 0, false, 3, {"(12 / 12)"}},
        {"team, fractional", true, 4, 12, 3, true, 1, {"(12.3 / 12.3)"}},
        {"five players, whole scores", false, 5, 12, 0, false, 1, {"12.0", "12.0", "12.0", "12.0", "12.0"}},
        {"two players, negative", false, 2, -4, 7, true, 2, {"-8.0", "-8.0"}},
        {"three players, fractional", false, 3, 7, 12, true, 1, {"7.1", "7.1", "7.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchInfo* card = Card();
        // The same number is passed for both ends of the score range and of the bag range, which
        // takes the chance out of the invented scores and makes the labels predictable.
        card->Init(5, c.team, c.players, "Korvel Test", c.score, c.score, c.fractional, c.bag, c.bag, c.games,
                   "korvel_game_scene", engine::ScreenOrientation::Portrait);
        EXPECT_EQ(Scores(card), c.shown);
        EXPECT_EQ(card->avatars.size(), static_cast<std::size_t>(c.players));
        EXPECT_EQ(card->GameName->text(), "Korvel Test");
        EXPECT_TRUE(card->ConfigurationObj->activeSelf());
        for (std::size_t i = 0; i < card->avatars.size(); ++i)
            EXPECT_EQ(NameOf(card->avatars[i].get()), profiles->GetNameByIndex(5 + static_cast<int>(i)));
        EXPECT_EQ(card->scores.perGame.size(), static_cast<std::size_t>(c.games));
    }
}

TEST_F(LiveLobby, TheViewerCountStartsBelowSixHundredNeverShowsBelowZeroAndMovesAtMostTenAStep) {
    Open(9);
    MatchInfo* card = Card();
    card->Init(0, true, 4, "Korvel", 0, 6, false, 0, 0, 2, "korvel_game_scene", engine::ScreenOrientation::Portrait);
    EXPECT_LT(card->viewCount, 600);
    EXPECT_GE(card->viewCount, 0);
    const int start = card->viewCount;
    RunFor(0.25);
    EXPECT_EQ(card->Views->text(), std::to_string(start)) << "the first step shows the count it started with";
    EXPECT_GE(card->viewStep, 2.0f);
    EXPECT_LE(card->viewStep, 10.0f);
    // The card steps by itself every viewStep seconds.
    const int before = card->viewCount;
    RunFor(card->viewStep + 0.1);
    // A step writes the count as it stood and only then changes it, so the text equals the value
    // read before the wait. The count itself may be negative; only the text is held at zero.
    EXPECT_EQ(card->Views->text(), std::to_string(std::max(before, 0)));

    card->viewCount = 4;  // near zero, so the floor is met
    int shown = -1;
    // Calls the step directly, which covers thousands of changes without waiting out the seconds
    // between them.
    for (int step = 0; step < 3000; ++step) {
        card->SetViewCount();
        const int now = std::stoi(card->Views->text());
        ASSERT_GE(now, 0);
        // The limits are checked when the new reading is above zero, once there is an earlier one
        // to compare with. The change runs from -10 to 9.
        if (shown >= 0 && now > 0) {
            ASSERT_GE(now - shown, -10);
            ASSERT_LE(now - shown, 9);
        }
        shown = now;
    }
    // Disabling the card stops its repetition.
    card->gameObject()->SetActive(false);
    const std::string last = card->Views->text();
    // A count far from the last text would show at once if a step still ran, and 25 seconds is
    // longer than two of the longest steps of 10 seconds.
    card->viewCount = 12345;
    RunFor(25);
    EXPECT_EQ(card->Views->text(), last);
}

TEST_F(LiveLobby, WithoutANetworkItSendsThePlayerBackToTheMainLobbyBeforeListingAnything) {
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    Open(4);
    int backToLobby = 0;
    // Set after the scene is built but before the clock moves, so the call is still caught.
    RIZUVO::TV_MatchData::loadMainMenu = [&] { ++backToLobby; };
    // Six seconds is past the longest listing wait of 5, so an empty list means that the listing
    // was given up and not just late.
    RunFor(6);
    EXPECT_EQ(backToLobby, 1);
    EXPECT_TRUE(lobby->cards.empty());
}

TEST_F(LiveLobby, ASecondHolderDestroysItselfAndTheNextVisitReplacesALeftOverOne) {
    Open(2);
    Step();
    Step();
    RIZUVO::TV_MatchData* first = RIZUVO::TV_MatchData::instance.get();
    ASSERT_NE(first, nullptr);
    // Handles turn false once their object is destroyed, which lets the test ask about objects
    // that a plain pointer could no longer be used for.
    engine::Handle<RIZUVO::TV_MatchData> kept(first);
    engine::Handle<engine::GameObject> extra(engine::Object::Instantiate(lobby->MatchDataHolder.get()));
    // Activating the copy sets it going while the first holder is still the instance, so it is the
    // copy that has to give way.
    extra->SetActive(true);
    Step();
    EXPECT_EQ(RIZUVO::TV_MatchData::instance.get(), first);
    EXPECT_FALSE(extra) << "the second holder is gone";

    // Marks the old holder, so that the false flag read at the end can only come from a fresh one.
    first->HasLiveMatchData = true;  // left over from a watched match
    Open(3);
    Step();
    Step();
    EXPECT_FALSE(kept) << "the visit destroyed the old holder";
    ASSERT_NE(RIZUVO::TV_MatchData::instance.get(), nullptr);
    EXPECT_FALSE(RIZUVO::TV_MatchData::instance->HasLiveMatchData);
}

}  // namespace
