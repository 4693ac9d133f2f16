/*
 * Plays single tricks through a real round object with fake seats, card pools and a fake deal,
 * then checks scores, call order and timing. The round reports to the deal at once, while the
 * take-away and the completion callback come later as the engine's time is run forward. The deal
 * writes most calls to one log, so a single comparison checks both what was called and in which
 * order. The last test covers the seat pool, which creates its seats through static hooks.
 */
#include <gtest/gtest.h>

#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "cardgame/rules/KorvelRound.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/cardgame/kit/MatchHarness.h"
#include "tests/cardgame/rules/CardCodes.h"

using namespace Korvel;
using harness::FakePool;
using harness::FakeSeat;

namespace {

// Plays the host's part for the round: the getters return fields the test sets beforehand, and the
// calls are logged, counted or stored. The log strings end in the seat number, so "scores3" means
// the scores were shown for winner 3.
class FakeDeal final : public engine::Behaviour, public IKorvelTrickHost {
public:
    KVCardType TrumpCardType() const override { return trump; }
    int RoundCount() const override { return roundCount; }
    BothTeamData& AllTeamData() override { return teams; }
    const Challenges& GameChallenges() const override { return challenges; }
    bool IsTvMatch() const override { return tv; }
    bool IsLuckyRound() const override { return lucky; }
    int LeadNo() const override { return 3; }
    std::string GameModeName() const override { return "CLASSIC"; }
    void SetGameStarterIndex(int seat) override { log.push_back("starter" + std::to_string(seat)); }
    // Left out of the log; the reference is kept so that a test can check it is the round's own
    // trick object.
    void SetLastHandData(const ZUNDRA_KIT::RoundRef& trick) override { lastHand = trick; }
    void SetTeamScoresInUI(int winner) override { log.push_back("scores" + std::to_string(winner)); }
    void JustifyEmotions(int winner) override { log.push_back("moods" + std::to_string(winner)); }
    void SaveGameData() override { log.push_back("result"); }
    void SetStarterForced(int seat) override { log.push_back("forced" + std::to_string(seat)); }
    void SkipCurrentGame() override { log.push_back("skip"); }
    // Stores the continuation without running it, so a test can look at the state while the banner
    // is up and then proceed by calling it.
    void ShowDRSS_panel(const std::string& title, const std::string& message, const std::string& action,
                        bool allowInput, std::function<void()> proceed) override {
        log.push_back(title + "|" + message + "|" + action + (allowInput ? "|input" : "|no input"));
        banner = std::move(proceed);
    }
    void PlayOhNo() override { log.push_back("ohno"); }
    void ReportMatchStart() override { ++matchStarts; }
    void CountSingleHandPlay() override { ++singleHandPlays; }

    KVCardType trump = KVCardType::NONE;
    int roundCount = 0;
    BothTeamData teams;
    Challenges challenges;
    bool tv = false, lucky = false;
    ZUNDRA_KIT::RoundRef lastHand;
    // Shared by all logged calls, so the order of entries is the order of calls. A test that wants
    // just the later ones clears it first.
    std::vector<std::string> log;
    std::function<void()> banner;
    int matchStarts = 0, singleHandPlays = 0;
};

class KorvelRoundTest : public korvel::test::EngineFixture {
protected:
    // The deal must exist on "Game" before the round component is added, because the round looks
    // it up when it wakes. The journal is global and would otherwise carry entries over from an
    // earlier test.
    void SetUp() override {
        EngineFixture::SetUp();
        harness::journal.clear();
        deal = engine::GameObject::Create("Game")->AddComponent<FakeDeal>();
        round = engine::GameObject::Create("Round")->AddComponent<KorvelRound>();
        for (int i = 0; i < 4; ++i) {
            auto* object = engine::GameObject::Create("Seat" + std::to_string(i));
            auto* seat = object->AddComponent<FakeSeat>();
            pools[i] = object->AddComponent<FakePool>();
            seat->indexInPlayerPool = i;
            seat->cardPool = pools[i];
            seats.emplace_back(seat);
        }
    }
    /// Seats 0..3 each hold one card of `codes` and play it; the trick starts at seat 0.
    void Play(const std::string& codes) {
        // Needs at least four codes, as seats 0 to 3 each take the card at their own index. Scores
        // and log can be read as soon as this returns; `reported` is filled by the completion
        // callback once time has run on.
        const auto cards = cardcodes::Cards(codes);
        for (int i = 0; i < 4; ++i) seats[i]->SetCards(ZUNDRA_KIT::NewCardList({cards[i]}));
        round->Init({}, nullptr, seats, 0, 0, nullptr, [this](const ZUNDRA_KIT::RoundRef& r) { reported = r; });
        round->StartRound();
    }
    // Summed over the four pools, so it tells how many cards were dimmed but not whose.
    int Dimmed() const { return pools[0]->dimmed + pools[1]->dimmed + pools[2]->dimmed + pools[3]->dimmed; }

    FakeDeal* deal = nullptr;
    KorvelRound* round = nullptr;
    FakePool* pools[4] = {};
    ZUNDRA_KIT::PlayerList seats;
    ZUNDRA_KIT::RoundRef reported;
};

TEST_F(KorvelRoundTest, TheTricksPointsGoToTheWinnersTeamAndTheTakeAwayFollowsHalfASecondLater) {
    auto* manager = engine::GameObject::Create("Root")->AddComponent<ZUNDRA_KIT::GameManager>();
    std::vector<int> told;
    manager->allHandCompleteCallback.Add([&](int seat) { told.push_back(seat); });
    EXPECT_EQ(round->game(), deal);  // found on "Game" when the trick woke

    // The points are 0 + 1 + 1 + 3 = 5, and the jack wins as the strongest heart.
    Play("H7 H10 HA HJ");  // seat 3 wins 5 points
    EXPECT_EQ(deal->teams.LeftRightTeamData.score, 5);
    EXPECT_EQ(deal->teams.TopDownTeamData.score, 0);
    EXPECT_EQ(deal->log, (std::vector<std::string>{"scores3", "moods3"}));
    EXPECT_EQ(deal->lastHand, round->currentRoundData);
    EXPECT_EQ(told, std::vector<int>{3});
    // The two waits bracket the delay: nothing has happened at 0.4 seconds, and by 0.6 seconds
    // three cards are dimmed.
    RunFor(0.4);
    EXPECT_EQ(Dimmed(), 0);
    RunFor(0.2);
    EXPECT_EQ(Dimmed(), 3);
    ASSERT_TRUE(RunUntil([&] { return reported != nullptr; }, 5));
    EXPECT_EQ(reported->winnerPlayerIndex, 3);

    // Cleared because the first trick has already set it. The team scores are left alone, so the
    // second trick shows that points add up per team.
    reported = nullptr;
    Play("H7 H10 HJ HA");  // seat 2 wins 5 more for its own team
    EXPECT_EQ(deal->teams.TopDownTeamData.score, 5);
    EXPECT_EQ(deal->teams.LeftRightTeamData.score, 5);
}

TEST_F(KorvelRoundTest, ALostSingleHandEndsTheDealAtOnceAndTheNextStarterIsTheWinner) {
    deal->challenges.playSingleHand = true;
    deal->challenges.singleHandPlayerIndex = 0;
    deal->trump = KVCardType::NONE;
    // Seat 1's jack beats H7 and H9, so the single player in seat 0 has lost the trick. The result
    // is saved before the banner is shown.
    Play("H7 HJ X H9");  // seat 2, the partner, sits out; seat 1 takes the trick
    EXPECT_EQ(deal->log, (std::vector<std::string>{"scores1", "moods1", "result",
                                                   "Single Hand Lost !|Proceed to next Game.|GOVER|input", "ohno"}));
    EXPECT_EQ(deal->singleHandPlays, 1);
    // Three seconds is far beyond the half-second take-away, so this shows that it was dropped and
    // not merely late.
    RunFor(3);
    EXPECT_EQ(Dimmed(), 0);  // the cards stay on the table
    EXPECT_EQ(reported, nullptr);
    ASSERT_TRUE(deal->banner);
    // Emptied so that the next comparison sees just what the banner's continuation does: set the
    // starter, force it, then skip to the next game.
    deal->log.clear();
    deal->banner();
    EXPECT_EQ(deal->log, (std::vector<std::string>{"starter1", "forced1", "skip"}));
}

TEST_F(KorvelRoundTest, ASingleHandTrickWonByItsPlayerGoesOnAsUsual) {
    deal->challenges.playSingleHand = true;
    deal->challenges.singleHandPlayerIndex = 0;
    deal->tv = true;
    // Seat 0 wins 3 + 0 + 0 + 2 = 5 points, the placeholder counting nothing. No result is saved
    // and no banner appears, so the trick ends through the normal callback.
    Play("HJ H7 X H9");
    EXPECT_EQ(deal->log, (std::vector<std::string>{"scores0", "moods0"}));
    EXPECT_EQ(deal->teams.TopDownTeamData.score, 5);
    ASSERT_TRUE(RunUntil([&] { return reported != nullptr; }, 5));
}

// The host reports the match start (tests/offline/OfflineReportsTest.cpp checks its row) with the lead-start mark.
TEST_F(KorvelRoundTest, TheLeadStartMarkIsWrittenAtADealsFirstTrickOutsideTheLuckyRound) {
    struct Case {
        int roundCount;
        bool lucky;
        bool marked;
    };
    // Trick count and lucky flag are varied one at a time from the marked case, so each is shown
    // to suppress the mark by itself.
    for (const Case c : {Case{0, false, true}, Case{1, false, false}, Case{0, true, false}}) {
        // The key stays in the preferences once written, so a mark from the previous pass would
        // hide a missing or unwanted one in this pass.
        engine::PlayerPrefs::DeleteKey("lead_start");
        deal->roundCount = c.roundCount;
        deal->lucky = c.lucky;
        deal->matchStarts = 0;
        Play("H7 H8 H9 H10");
        EXPECT_EQ(engine::PlayerPrefs::HasKey("lead_start"), c.marked) << c.roundCount << c.lucky;
        EXPECT_EQ(deal->matchStarts, c.marked ? 1 : 0) << c.roundCount << c.lucky;
        // Lets this trick's delayed steps run before the same round object is started again.
        RunFor(3);
    }
}

TEST_F(KorvelRoundTest, TheSeatPoolMakesFourSeatsAndSeat0IsABotWhileALiveMatchIsWatched) {
    // The pool gets its seats from this hook, which lets the test supply fake ones on the object
    // it is handed.
    KorvelPlayerPool::makeSeat = [](engine::GameObject& o) -> ZUNDRA_KIT::Player* {
        return o.AddComponent<FakeSeat>();
    };
    for (bool live : {false, true}) {
        KorvelPlayerPool::isShowingLiveMatch = [live] { return live; };
        auto* pool = engine::GameObject::Create("Pool")->AddComponent<KorvelPlayerPool>();
        // Just the two outer pools are given, enough to check that a seat receives the pool with
        // its own number.
        pool->KVcardPool_0 = pools[0];
        pool->KVcardPool_3 = pools[3];
        pool->InitAllPlayers();
        const auto& made = pool->GetPlayers();
        ASSERT_EQ(made.size(), 4u);
        EXPECT_EQ(made[0]->playerType, live ? ZUNDRA_KIT::PlayerType::AI : ZUNDRA_KIT::PlayerType::CLIENT);
        EXPECT_EQ(made[1]->playerType, ZUNDRA_KIT::PlayerType::AI);
        EXPECT_EQ(made[0]->cardPool.get(), pools[0]);
        EXPECT_EQ(made[3]->cardPool.get(), pools[3]);
        EXPECT_EQ(made[2]->indexInPlayerPool, 2);
    }
    // Both hooks are static and would otherwise stay in force for tests that run afterwards.
    KorvelPlayerPool::makeSeat = nullptr;
    KorvelPlayerPool::isShowingLiveMatch = nullptr;
}

}  // namespace
