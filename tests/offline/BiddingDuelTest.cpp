// The bidding duel over scripted seats.

#include <deque>

#include "telemetry/stats/StatsController.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using ZUNDRA_KIT::PlayerType;

namespace {

/// A seat that answers the duel from a script; records the threshold it was asked with.
class ScriptedSeat final : public ZUNDRA_KIT::Player, public ZUNDRA_KIT::IPlayerCall {
public:
    int Call() const override { return call; }
    void Call(int value) override { call = value; }
    // Notes the seat and the threshold before answering, so `asked` ends up holding the exact
    // order of the duel, then hands out the next scripted answer, or 0 once the script is used up.
    // `done` is called on the spot, with no frame in between. Both `asked` and `system` must be
    // set before the duel starts.
    void BidCall(std::function<void()> done) override {
        asked->push_back(std::to_string(indexInPlayerPool) + "@" + std::to_string(system->MinCall));
        call = answers.empty() ? 0 : answers.front();
        if (!answers.empty()) answers.pop_front();
        done();
    }
    void OnCardsSet() override {}
    // The callback is dropped, so a duel that went on to ask this seat for a card would get no
    // answer.
    void GetPlayingCards(const ZUNDRA_KIT::RoundList&, const ZUNDRA_KIT::RoundRef&, CardsCallback) override {}

    int call = -1;
    std::deque<int> answers;
    std::vector<std::string>* asked = nullptr;
    Korvel::KorvelCallSystem* system = nullptr;
};

struct DuelCase {
    const char* name;
    int starter;
    std::vector<std::deque<int>> answers;  ///< per seat, in the order it is asked
    int clientSeat;                        ///< -1: all bots
    const char* asked;                     ///< seat@threshold, in order
    int holder, bid;                       ///< -1, 0: dismissed
};

class BiddingDuel : public OfflineTable, public ::testing::WithParamInterface<DuelCase> {};

TEST_P(BiddingDuel, AsksInOrderAndEndsWithTheHolderOrADismissal) {
    const DuelCase& c = GetParam();
    auto* object = engine::GameObject::Create("Duel");
    auto* system = object->AddComponent<Korvel::KorvelCallSystem>();
    auto* deal = object->AddComponent<Korvel::KorvelGame>();
    deal->uiManager = &view;
    bool dismissed = false, completed = false;
    // Dismissal and completion are recorded apart, so that a case can require the one and rule out
    // the other.
    deal->gameDismissCallback = [&] { dismissed = true; };
    auto* stats = QZ::StatsController::GetSharedController("p1", "d1", "g1", 1e6f, 1e6f);
    std::vector<std::string> asked;
    ZUNDRA_KIT::PlayerList seats;
    for (int s = 0; s < 4; ++s) {
        auto* seat = engine::GameObject::Create("S" + std::to_string(s), object)->AddComponent<ScriptedSeat>();
        seat->indexInPlayerPool = s;
        seat->playerType = s == c.clientSeat ? PlayerType::CLIENT : PlayerType::AI;
        seat->answers = c.answers[s];
        seat->asked = &asked;
        seat->system = system;
        seats.emplace_back(seat);
    }
    // The seats answer inside BidCall, so the duel must be over when this returns: the checks
    // below run without stepping the engine.
    system->StartCallIteration(seats, c.starter, [&] { completed = true; });
    std::string order;
    for (const auto& a : asked) order += (order.empty() ? "" : " ") + a;
    EXPECT_EQ(order, c.asked) << c.name;
    if (c.holder < 0) {
        EXPECT_TRUE(dismissed && !completed) << c.name;
        // The size is asserted because the next check reads row 0.
        ASSERT_EQ(stats->GetRecordedRows().size(), 1u);
        EXPECT_EQ(stats->GetRecordedRows()[0].rfind("match_dismiss,0,,,GAME DISMISSED :: 0 < 16,,", 0), 0u);
    } else {
        EXPECT_TRUE(completed && !dismissed) << c.name;
        EXPECT_EQ(system->largestCallData.playerIndex, c.holder) << c.name;
        EXPECT_EQ(system->largestCallData.call, c.bid) << c.name;
        // The seat itself must hold the winning bid too, not its last scripted answer: in the
        // second case seat 1 answers 20 and ends with 17.
        EXPECT_EQ(dynamic_cast<ZUNDRA_KIT::IPlayerCall*>(seats[c.holder].get())->Call(), c.bid) << c.name;
        EXPECT_TRUE(stats->GetRecordedRows().empty());
    }
    QZ::StatsController::clearInstance();
}

// A bot that answers at or above the threshold bids just the threshold, while the client's own
// number counts. In the second case seat 1 takes 16, seat 2 takes 17, seat 1 matches 17, seat 2
// answers 15 to 18 and is out, then seats 3 and 0 pass at 18. In the third the client's 21 against
// 17 makes seat 0 answer to 21 and the seats after it to 22.
INSTANTIATE_TEST_SUITE_P(
    Cases, BiddingDuel,
    ::testing::Values(
        DuelCase{"all four pass", 1, {{15}, {15}, {15}, {15}}, -1, "1@16 2@1 3@1 0@1", -1, 0},
        DuelCase{"holder matches, challenger passes, next seat must go one above",
                 1,
                 {{0}, {20, 20, 20}, {20, 15}, {15}},
                 -1,
                 "1@16 2@17 1@17 2@18 3@18 0@18",
                 1,
                 17},
        DuelCase{"the player bids above the threshold and the holder must match it",
                 0,
                 {{16, 15}, {21}, {15}, {15}},
                 1,
                 "0@16 1@17 0@21 2@22 3@22",
                 1,
                 21},
        DuelCase{
            "starter bids 16 and the others pass", 0, {{16}, {15}, {15}, {15}}, -1, "0@16 1@17 2@17 3@17", 0, 16}));

}  // namespace
