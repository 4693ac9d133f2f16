// The offline match controller's rules: the match end, the resume offer, the match id, the final result and
// the lucky round's arranged deal.

#include <set>

#include "cardgame/rules/KorvelDeck.h"
#include "tests/cardgame/rules/CardCodes.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using Korvel::GameMode;
using Korvel::KorvelGameData;
using Korvel::KVCardType;

namespace {

// Tests the controller on its own, without a game, round or seats: a test fills `state`, calls
// Make and then invokes one controller method directly.
class MatchController : public OfflineTable {
protected:
    // The controller shares `state`, so a deal added after Make is still seen, but replacing the
    // pointer needs a new Make. Installing the analytics also drops the events recorded so far.
    Korvel::KorvelGameController* Make(GameMode mode) {
        Korvel::OfflineSession::CurrentGameMode = mode;
        InstallAnalytics();
        auto* object = engine::GameObject::Create("Controller");
        manager = object->AddComponent<ZUNDRA_KIT::GameManager>();
        manager->DuID = "d1";
        auto* made = object->AddComponent<Korvel::KorvelGameController>();
        made->uiManager = &view;
        made->mGameData = state;
        made->gameDataController = object->AddComponent<Korvel::KorvelGameDataController>();
        deck = object->AddComponent<Korvel::KorvelDeck>();
        deck->Init();
        made->deck = deck;
        return made;
    }
    // Adds a finished deal with the points of team 0 (seats 0 and 2) and team 1; the newest deal
    // carries the match score.
    void Finished(int top, int side) {
        auto deal = std::make_shared<ZUNDRA_KIT::GameData>();
        deal->scoreOfAllPlayers = {{0, top}, {1, side}};
        state->AllGameData().push_back(deal);
    }
    std::shared_ptr<KorvelGameData> state = std::make_shared<KorvelGameData>();
};

TEST_F(MatchController, TheMatchEndsWhenATeamReachesTheModesLimit) {
    struct Case {
        GameMode mode;
        int top, side;
        bool goesOn;
    };
    // The limit is 6 points in classic and plus and 3 in mini, and it counts in both directions:
    // -6 ends a classic match, while 5 to -5 goes on. A lucky round is over after its one deal
    // even at 0 to 0.
    const Case cases[] = {{GameMode::CLASSIC, 6, -2, false},   {GameMode::CLASSIC, 5, -5, true},
                          {GameMode::CLASSIC, -6, 0, false},   {GameMode::MINI, 3, 1, false},
                          {GameMode::MINI, 2, -2, true},       {GameMode::PLUS, 0, 6, false},
                          {GameMode::LUCKY_ROUND, 0, 0, false}};
    for (const auto& c : cases) {
        state = std::make_shared<KorvelGameData>();
        Finished(c.top, c.side);
        auto* made = Make(c.mode);
        EXPECT_EQ(made->ProceedToNextGame(), c.goesOn) << static_cast<int>(c.mode) << " " << c.top << ":" << c.side;
        // The frame after the destruction lets the old controller go before the next case builds
        // its own.
        engine::Object::Destroy(made->gameObject());
        Step();
    }
}

TEST_F(MatchController, TheFinalResultIsClampedAndATieIsAWin) {
    Finished(7, 2);
    auto* made = Make(GameMode::CLASSIC);
    made->FinalScoreCalculation();
    // The 7 points are cut to the limit of 6, and the leading 1 marks a win.
    EXPECT_TRUE(view.Has("board 1 6 2"));
    // Clearing first leaves the 4 to 4 deal as the only result the second calculation can use.
    state->AllGameData().clear();
    Finished(4, 4);
    made->FinalScoreCalculation();
    EXPECT_TRUE(view.Has("board 1 4 4"));
    // Make ran once, so the events of both calculations are still recorded and index 1 is the tie.
    ASSERT_EQ(Events("match_complete").size(), 2u);
    EXPECT_EQ(Param(Events("match_complete")[1], "status"), "win");
}

TEST_F(MatchController, ANewMatchGetsItsIdFromTheDeviceTheModeAndSixRandomCharacters) {
    auto* made = Make(GameMode::CLASSIC);
    made->SetStats("new_game");
    const std::string id = manager->MATCHID;
    // The id is the device id "d1", the four characters "KBC0" and six random ones, 12 in all.
    ASSERT_EQ(id.size(), 2u + 4u + 6u);
    EXPECT_EQ(id.substr(0, 6), "d1KBC0");
    for (char ch : id.substr(6)) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) << id;
    EXPECT_EQ(state->matchID.value_or(""), id);
}

TEST_F(MatchController, ASavedMatchIsOfferedOnlyWhenItHasAGameIdAndIsNotOver) {
    struct Case {
        std::vector<std::pair<int, int>> finished;
        bool hasId;
        bool offered;
    };
    // In order: an id and no finished deal, no id, a running match at 5 to -5, and a match already
    // decided at 6 to 2.
    const Case cases[] = {{{}, true, true}, {{}, false, false}, {{{5, -5}}, true, true}, {{{6, 2}}, true, false}};
    for (const auto& c : cases) {
        // The view outlives the cases, so a resume window logged by an earlier case would count
        // for this one.
        view.log.clear();
        state = std::make_shared<KorvelGameData>();
        for (auto [top, side] : c.finished) Finished(top, side);
        if (c.hasId) state->gameID = "KV-old";
        auto* made = Make(GameMode::CLASSIC);
        std::optional<bool> answer;
        made->PromptPreviousGameDataLoaded([&](bool resume) { answer = resume; });
        RunFor(0.6);
        EXPECT_EQ(view.Has("resume window"), c.offered);
        if (!c.offered) {
            // Comparing with an engaged optional tells an answer of false from a callback that
            // never ran. A match that is not offered must still be answered, or the start would
            // keep waiting.
            EXPECT_EQ(answer, std::optional<bool>(false));
        }
        if (c.offered) {
            // The view was given no resumeAnswer, so it keeps the callback and the test answers in
            // the player's place.
            ASSERT_TRUE(view.pendingResume);
            view.pendingResume(true);
            EXPECT_EQ(answer, std::optional<bool>(true));
            EXPECT_EQ(Korvel::OfflineSession::CurrentGameID, "KV-old");
            EXPECT_EQ(Param(Events("match_resume").back(), "id"), "KV-old");
        }
        engine::Object::Destroy(made->gameObject());
        Step();
    }
}

TEST_F(MatchController, TheLuckyRoundDealsAllThirtyTwoCardsWithTheClientAsBidder) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The seed is set before the deal is arranged, so a failing seed can be replayed alone.
        Korvel::GameRandom::Seed(seed);
        state = std::make_shared<KorvelGameData>();
        auto* made = Make(GameMode::LUCKY_ROUND);
        made->OrchestrateLuckyRound();
        std::set<std::string> all;
        for (int s = 0; s < 4; ++s) {
            // Get is dereferenced twice below, so a missing seat has to stop the test here.
            ASSERT_TRUE(state->NonPlayedCards().contains(s));
            const auto& hand = **state->NonPlayedCards().Get(s);
            EXPECT_EQ(hand.size(), 8u);
            for (const auto& c : hand) all.insert(cardcodes::Codes({c}));
        }
        // Four hands of eight with 32 different codes mean that each card was dealt exactly once.
        EXPECT_EQ(all.size(), 32u);
        EXPECT_EQ(state->topBidderIndex, 0);
        // The client's call equals the highest bid and the other three seats count as having
        // passed with 0.
        EXPECT_EQ(*state->AllPlayerCallsInLastGame().Get(0), state->heighestBid);
        for (int s = 1; s < 4; ++s) EXPECT_EQ(*state->AllPlayerCallsInLastGame().Get(s), 0);
        EXPECT_EQ(state->teamData.LeftRightTeamData.gamePoint, 5);
        const auto& client = **state->NonPlayedCards().Get(0);
        // Asked before the trump, because a single hand has no trump either.
        if (state->gameChallanges.playSingleHand) {
            EXPECT_EQ(state->heighestBid, 28);
            EXPECT_EQ(state->trumpCardType, KVCardType::NONE);
            int jacks = 0;
            for (const auto& c : client) {
                EXPECT_GT(Korvel::PointsOf(*c), 0);
                jacks += c->GetValue() == 11;
            }
            // The client's eight cards all score points, but at most three of them may be jacks.
            EXPECT_LE(jacks, 3);
        } else if (state->trumpCardType != KVCardType::NONE) {
            int trumps = 0;
            for (const auto& c : client)
                trumps += static_cast<int>(c->GetCardType()) == static_cast<int>(state->trumpCardType);
            if (state->heighestBid == 19) {
                EXPECT_EQ(trumps, 4);
            }
            EXPECT_GE(trumps, 4);
            EXPECT_LE(trumps, 6);
            // The client's team plays from 4 points when the deal is doubled and from 5 otherwise.
            EXPECT_EQ(state->teamData.TopDownTeamData.gamePoint, state->gameChallanges.calldouble ? 4 : 5);
        } else {
            EXPECT_EQ(state->teamData.TopDownTeamData.gamePoint, 5);
            EXPECT_FALSE(state->gameChallanges.calldouble);
        }
        engine::Object::Destroy(made->gameObject());
        Step();
    }
}

}  // namespace
