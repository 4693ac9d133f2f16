// Faults of the deal engine and the match controller that are mended: each test shows the sound behaviour.

#include "cardgame/rules/KorvelDeck.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/cardgame/rules/CardCodes.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using Korvel::GameMode;
using Korvel::KorvelGameData;
using Korvel::KVCardType;
using ZUNDRA_KIT::CardList;

namespace {

// Save turns a hand-made state into the session file, builds a table over it and accepts the
// resume offer, so the tests that use it start from the restored deal. The other tests call Build
// themselves and play a fresh match.
class Faults : public OfflineTable {
protected:
    /// A classic match with one finished deal and this deal in progress, saved as the session file.
    void Save(KorvelGameData& state, const std::array<const char*, 4>& hands, const char* trick, int leader,
              const char* previous = nullptr) {
        // At 1 to -1 the match is below the classic limit of 6 points, so the controller still
        // treats it as running and offers to resume it.
        auto finished = std::make_shared<ZUNDRA_KIT::GameData>();
        finished->scoreOfAllPlayers = {{0, 1}, {1, -1}};
        state.AllGameData().push_back(finished);
        state.gameID = "KV-saved";
        state.matchID = "M1";
        // Only the top bidder's seat gets a non-zero call, so topBidderIndex and heighestBid must
        // be set before Save is called.
        for (int s = 0; s < 4; ++s) {
            state.NonPlayedCards().Set(s, ZUNDRA_KIT::NewCardList(cardcodes::Cards(hands[s])));
            state.notSafeCardType.Set(s, ZUNDRA_KIT::CardType::NONE);
            state.AllPlayerCallsInLastGame().Set(s, s == state.topBidderIndex ? state.heighestBid : 0);
        }
        // An empty trick string leaves the current round as the state was constructed, which means
        // no card lies on the table.
        if (*trick) *state.CurrentRoundData() = cardcodes::Trick(trick, leader);
        if (previous) {
            auto done = std::make_shared<ZUNDRA_KIT::RoundData>(cardcodes::Trick(previous, 0));
            done->winnerPlayerIndex = 0;
            state.PreviousRoundData().push_back(done);
        }
        // The file and the view's answer must both be in place before the first frame runs,
        // because the match starts there and the view answers the resume question inside the call
        // that asks it.
        ASSERT_TRUE(engine::FileIO::WriteAllText(SessionPath(), state.Serialize()).Ok());
        view.resumeAnswer = true;
        Build(GameMode::CLASSIC, 5);
        ASSERT_TRUE(Play([&] { return view.Has("resume window"); }, 5));
        RunFor(0.3);  // a deal starts 0.25 s late while no achievements manager is ready
        ASSERT_TRUE(game->resumeGameState);
        // A seat that had already played after the resume would hold one card fewer than was
        // saved, so equal sizes show the deal restored and not yet moved on.
        for (int s = 0; s < 4; ++s) ASSERT_EQ(Seat(s)->Hand().size(), state.NonPlayedCards().Get(s)[0]->size());
    }
};

TEST_F(Faults, AResumedSingleHandInItsFirstTrickAsksTheSeatAfterTheLeader) {
    KorvelGameData state;
    state.gameChallanges = {false, false, false, true, 0, -1};
    state.topBidderIndex = 0;
    state.heighestBid = 28;
    state.lastDealerIndex = 2;  // dealer + 1 would be seat 3
    Save(state,
         {"C7 C8 C9 C10 CQ CK CA", "D7 D8 D9 D10 DJ DQ DK DA", "H7 H8 H9 H10 HJ HQ HK HA", "S7 S8 S9 S10 SJ SQ SK SA"},
         "CJ", 0);
    // Seat 0 led the CJ, so seat 1 is due. Counting from dealer 2 would give seat 3, and that
    // difference is what makes the check meaningful.
    EXPECT_EQ(round->currentPlayerIndex, 1);
    // The save holds one finished deal, so a size of 2 means that the resumed deal was played to
    // its end and recorded.
    ASSERT_TRUE(Play([&] { return controller->mGameData->AllGameData().size() == 2 || MatchOver(); }));
}

TEST_F(Faults, AResumedSingleHandWithoutCardsOnTheTableIsLedByTheSingleHandPlayer) {
    KorvelGameData state;
    state.gameChallanges = {false, false, false, true, 0, -1};
    state.topBidderIndex = 0;
    state.heighestBid = 28;
    state.lastDealerIndex = 2;
    // All four hands still hold eight cards and the trick string is empty, so there is no leader
    // on the table to count from.
    Save(state,
         {"C7 C8 C9 C10 CJ CQ CK CA", "D7 D8 D9 D10 DJ DQ DK DA", "H7 H8 H9 H10 HJ HQ HK HA",
          "S7 S8 S9 S10 SJ SQ SK SA"},
         "", 0);
    // The bidder at seat 0 leads the single hand. The seat after dealer 2 would be seat 3.
    EXPECT_EQ(round->currentPlayerIndex, 0);
}

TEST_F(Faults, AResumedDealKnowsWhetherTheOpponentsHeldTrumpWhenPlayStarted) {
    KorvelGameData hidden;
    hidden.trumpCardType = KVCardType::HEART;
    hidden.topBidderIndex = 0;
    hidden.heighestBid = 18;
    // All eight hearts are with the bidding team: seven at seat 0 and the HA at seat 2, whose
    // eighth card, the CA, is on the table. Seats 1 and 3 hold only diamonds and spades, so the
    // opponents have no trump.
    Save(hidden,
         {"H7 H8 H9 H10 HJ HQ HK C7", "D7 D8 D9 D10 DJ DQ DK DA", "HA C8 C9 C10 CJ CQ CK", "S7 S8 S9 S10 SJ SQ SK SA"},
         "CA", 2);
    EXPECT_TRUE(game->noTrumpInATeam);
    EXPECT_FALSE(ZUNDRA_KIT::Round::isRevealTrump);
}

TEST_F(Faults, AnOpponentWhoPlayedItsTrumpBeforeTheSaveStillCountsAsHavingHeldOne) {
    KorvelGameData state;
    state.trumpCardType = KVCardType::HEART;
    state.hasTrumpRevealed = true;
    state.topBidderIndex = 0;
    state.heighestBid = 18;
    // Seat 1 holds only diamonds now, but it played the HA in the finished trick. The cards of the
    // earlier trick have to be counted together with the hands.
    Save(state, {"H7 H8 H9 H10 HJ HQ HK", "D7 D9 D10 DJ DQ DK DA", "C9 C10 CJ CQ CK CA D8", "S8 S9 S10 SJ SQ SK SA"},
         "", 0, "C7 HA C8 S7");
    // Looking at the hands alone would find the remaining seven hearts at seat 0 and wrongly give
    // true.
    EXPECT_FALSE(game->noTrumpInATeam);
    EXPECT_TRUE(ZUNDRA_KIT::Round::isRevealTrump);
}

TEST_F(Faults, EveryDealSetUpClearsTheTrumpMarksOfTheReusedCards) {
    Build(GameMode::CLASSIC, 8);
    int shuffles = 0;
    // The marks are set while the second shuffle is announced, when the cards have been through a
    // set-up already. They can only be gone afterwards if the set-up that follows clears them.
    view.onShuffle = [&] {
        if (++shuffles != 2) return;
        for (const auto& card : *deck->Cards())
            if (auto* korvel = dynamic_cast<Korvel::KorvelCard*>(card.get())) korvel->playedAsTrump = true;
    };
    ASSERT_TRUE(Play([&] { return shuffles >= 2; }));
    int marked = 0;
    for (const auto& card : *game->cards)
        if (auto* korvel = dynamic_cast<Korvel::KorvelCard*>(card.get()); korvel && korvel->playedAsTrump) ++marked;
    EXPECT_EQ(marked, 0);
}

TEST_F(Faults, ACardViewMismatchRebuildsTheHandsViewsAndKeepsTheSavedMatch) {
    Build(GameMode::CLASSIC, 9, false, true);
    ASSERT_TRUE(Play([&] { return engine::FileIO::Exists(SessionPath()) && game->roundCount > 0; }));
    // The cast holds only because Build was asked for hands on screen and so put CardPool
    // components into the seat pool.
    auto* hand = static_cast<ZUNDRA_KIT::CardPool*>(Seat(2)->cardPool.get());
    const std::size_t cards = Seat(2)->Hand().size();
    // Raising the event by hand stands in for a hand that finds no view for one of its cards.
    hand->OnMatchNotFound.Raise();
    RunFor(1.5);
    EXPECT_TRUE(engine::FileIO::Exists(SessionPath()));
    EXPECT_EQ(Seat(2)->Hand().size(), cards);
    // The hand keeps its cards as data; each of them must have a view again after the rebuild.
    for (const auto& card : Seat(2)->Hand()) EXPECT_TRUE(hand->InstantiatedCards().contains(card));
}

TEST_F(Faults, TheResumeReminderCarriesTheGameIdOnlyWhileTheMatchIsSaved) {
    // The controller is created before Build, so it is there when the match first reports its game
    // id.
    auto* notifications = engine::GameObject::Create("Notifications")->AddComponent<QZ::LocalNotificationController>();
    Build(GameMode::CLASSIC, 10);
    ASSERT_TRUE(Play([&] { return game->roundCount > 0; }));
    // This is the id that Build stores in the offline session.
    EXPECT_EQ(notifications->classicGameID, "KV-test");
    ASSERT_TRUE(Play([&] { return MatchOver(); }));
    EXPECT_EQ(notifications->classicGameID, "");
    EXPECT_FALSE(engine::FileIO::Exists(SessionPath()));
}

TEST_F(Faults, ARestartThatDeletesTheSavedMatchAlsoClearsTheResumeReminder) {
    auto* notifications = engine::GameObject::Create("Notifications")->AddComponent<QZ::LocalNotificationController>();
    Build(GameMode::CLASSIC, 10);
    ASSERT_TRUE(Play([&] { return engine::FileIO::Exists(SessionPath()) && game->roundCount > 0; }));
    ASSERT_EQ(notifications->classicGameID, "KV-test");
    // No frame runs between the restart and the checks, so deleting the file and clearing the
    // reminder must both happen inside this call.
    manager->Restart();
    EXPECT_FALSE(engine::FileIO::Exists(SessionPath()));
    EXPECT_EQ(notifications->classicGameID, "");
}

TEST_F(Faults, AWatchedMatchOfFourBotsPlaysWithoutAnyPlayerSeat) {
    Build(GameMode::CLASSIC, 12, true);
    ASSERT_TRUE(Play([&] { return MatchOver(); }));
    // Without a client seat Drive returns at once, so nothing answers a question here. A match
    // that waited for the player would run into Play's limit.
    EXPECT_EQ(game->ClientSeat(), nullptr);
    EXPECT_EQ(view.CountOf("prompt"), 0);
}

// The player's profile counters follow the player's own bids: the bots of a watched match add none.
TEST_F(Faults, AWatchedMatchAddsNoBidsToThePlayersProfileCounters) {
    QZSDK_::QZSDKController* sdk = nullptr;
    auto bids = [&] {
        int n = 0;
        // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0 to the count.
        for (const auto& entry : sdk->PendingDataCounters()) n += entry.key.rfind("profile_data/", 0) == 0;
        return n;
    };
    // Both runs use seed 12 and stop on the same condition, so the played one proves that bids are
    // counted at all and the watched one that its bots add none.
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "played");
        // The framework sets the fixture up once per test, so the second run needs its own
        // tear-down and set-up by hand.
        OfflineTable::TearDown();
        OfflineTable::SetUp();
        // The view is a fixture member and survives the manual tear-down. A board line left in its
        // log would make MatchOver true from the start.
        view = RecordingView{};
        QZ::StatsController::clearInstance();
        VerdoCache::ResetForTests();
        sdk = engine::GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();
        Build(GameMode::CLASSIC, 12, watched);
        // Deals until the team of seats 0 and 2 has held a bid.
        ASSERT_TRUE(Play(
            [&] { return (manager->IsClientHighestBidder == "yes" && game->GetRoundCount() > 0) || MatchOver(); }));
        // Play also stops at the match end, so this rules out a run in which the team never held a
        // bid and the counters would prove nothing.
        ASSERT_EQ(manager->IsClientHighestBidder, "yes");
        EXPECT_EQ(bids() > 0, !watched) << bids();
    }
    QZ::StatsController::clearInstance();
    VerdoCache::ResetForTests();
}

// The saved match keeps the looks of the bots it was started with, from its first save on, and a resumed match
// writes the saved names back at the bots' seats (the player's seat keeps the player's name).
TEST_F(Faults, TheSavedMatchKeepsItsBotsAndAResumedMatchShowsTheirNames) {
    // Gives each seat a recognisable look, for example avatar 502 and the name Elin for seat 2,
    // and logs what the table writes back, as in "avatar 2 502 Elin".
    struct ProfileView final : public RecordingView {
        std::vector<std::string> names = {"Kira", "Dorian", "Elin", "Bianca"};
        bool SeatProfile(int seat, int& avatar, std::string& name) const override {
            avatar = 500 + seat;
            name = names[static_cast<std::size_t>(seat)];
            return true;
        }
        void SetAvatar(int seat, int avatar, const std::string& name) override {
            log.push_back("avatar " + std::to_string(seat) + " " + std::to_string(avatar) + " " + name);
        }
    };
    ProfileView looks;
    Build(GameMode::CLASSIC, 21);
    // Build wires the plain view in. The swap has to come before the first frame, when the match
    // starts, and in both objects that talk to the view.
    controller->uiManager = game->uiManager = &looks;
    ASSERT_TRUE(Play([&] { return controller->mGameData && controller->mGameData->AllGameData().size() >= 1; }));
    looks.names = {"Other", "Other", "Other", "Other"};  // what a later save would see is not taken
    ASSERT_TRUE(Play([&] { return game->GetRoundCount() > 0 || MatchOver(); }));
    auto text = engine::FileIO::ReadAllText(SessionPath());
    ASSERT_TRUE(text);
    KorvelGameData saved;
    std::string error;
    ASSERT_TRUE(saved.Deserialize(*text, error)) << error;
    EXPECT_EQ(saved.AllPlayerAvatarNames(),
              (ZUNDRA_KIT::OrderedMap<int, std::string>{{0, "Kira"}, {1, "Dorian"}, {2, "Elin"}, {3, "Bianca"}}));
    EXPECT_EQ(saved.AllPlayerAvatarIndices(),
              (ZUNDRA_KIT::OrderedMap<int, int>{{0, 500}, {1, 501}, {2, 502}, {3, 503}}));

    // The saved text stays in memory across the restart and is written back before Build, so the
    // second table resumes exactly this match.
    OfflineTable::TearDown();
    OfflineTable::SetUp();
    ProfileView resumed;
    // With other names in the view, the old names can reach the log only from the saved file.
    resumed.names = {"New", "New", "New", "New"};
    resumed.resumeAnswer = true;
    ASSERT_TRUE(engine::FileIO::WriteAllText(SessionPath(), *text).Ok());
    Build(GameMode::CLASSIC, 22);
    controller->uiManager = game->uiManager = &resumed;
    ASSERT_TRUE(Play([&] { return resumed.Has("resume window"); }, 10));
    ASSERT_TRUE(Play([&] { return resumed.CountOf("avatar ") == 3; }, 5));
    EXPECT_TRUE(resumed.Has("avatar 1 501 Dorian"));
    EXPECT_TRUE(resumed.Has("avatar 2 502 Elin"));
    EXPECT_TRUE(resumed.Has("avatar 3 503 Bianca"));
    // Seat 0 belongs to the player, so the three entries awaited above must all be for bot seats.
    EXPECT_EQ(resumed.CountOf("avatar 0"), 0);
}

}  // namespace
