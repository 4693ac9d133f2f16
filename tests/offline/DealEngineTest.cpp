// The deal engine's rules on a table set up by hand: the first wave's rules, the start-of-play checks, the
// trump reveal with the pair, the challenge order, scoring by mode and the dismissal causes.

#include "lobby/achievements/AchievementManager.h"
#include "telemetry/stats/GlobalVariables.h"
#include "telemetry/stats/StatsController.h"
#include "tests/cardgame/rules/CardCodes.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using namespace cardcodes;
using Korvel::GameMode;
using Korvel::KVCardType;
using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::PlayerType;

namespace {

// Fixture that wires a real game, its call system and four seats to a recording view, so a test
// can place hands and a bid directly instead of playing a deal up to that point. Tests then read
// the view's log lines, the telemetry rows and the callback counters below. Seats 0 and 2 form the
// top-down team and seats 1 and 3 the left-right team.
class DealEngine : public OfflineTable {
protected:
    void SetUp() override {
        OfflineTable::SetUp();
        // The mode is static state that the scoring and scoreboard tests change, so every test has
        // to start by putting it back to CLASSIC.
        Korvel::OfflineSession::CurrentGameMode = GameMode::CLASSIC;
        // A fixed seed keeps the random choices the same from run to run.
        Korvel::GameRandom::Seed(11);
        InstallAnalytics();
        auto* object = engine::GameObject::Create("Game");
        game = object->AddComponent<Korvel::KorvelGame>();
        calls = object->AddComponent<Korvel::KorvelCallSystem>();
        game->m_CallSystemObject = calls;
        game->uiManager = &view;
        game->gameData = state;
        // Dismissals are only counted, so a test can tell exactly one from none or several. A test
        // that dismisses more than once sets the counter back itself.
        game->gameDismissCallback = [this] { ++dismissals; };
        game->saveGameCallback = [this](const ZUNDRA_KIT::GameDataRef& result) { saved.push_back(result); };
        Korvel::IOfflineServices::Install(&services);
        stats = QZ::StatsController::GetSharedController("p1", "d1", "g1", 1e6f, 1e6f);
        // Only seat 0 is the device player, so prompts are answered through it while the other
        // three seats act as bots.
        for (int s = 0; s < 4; ++s) {
            auto* seat = engine::GameObject::Create("Seat" + std::to_string(s))->AddComponent<Korvel::KorvelPlayer>();
            seat->indexInPlayerPool = s;
            seat->playerType = s == 0 ? PlayerType::CLIENT : PlayerType::AI;
            game->players.emplace_back(seat);
        }
    }
    void TearDown() override {
        // The stats controller is a shared instance. It is dropped here so that rows recorded by
        // one test can't satisfy Counted in the next.
        QZ::StatsController::clearInstance();
        OfflineTable::TearDown();
    }
    /// A recorded telemetry row of the dismissal: counter, the deal number 0, kingdom, empty phylum, the class.
    bool Counted(const std::string& counter, const std::string& kingdom, const std::string& statsClass) const {
        // Puts the expected text through the controller's own resizing and cleaning, so a long
        // message is compared in the same shortened form as the recorded column.
        auto column = [](const std::string& text) {
            return QZ::StatsController::SanitizeStatVal(
                QZ::StatsController::CheckAndResizeStatVal(text, QZ::GlobalVariables::STATS_COUNTER_COLUMN_LENGTH));
        };
        // The comma after the class closes that column, so a longer class that merely begins with
        // the expected text doesn't match.
        const std::string head = counter + ",0," + column(kingdom) + ",," + column(statsClass) + ",";
        for (const auto& row : stats->GetRecordedRows())
            if (row.rfind(head, 0) == 0) return true;
        return false;
    }
    // Gives each seat its cards from a string of codes and then sorts the hand, so the lists
    // derived from it belong to the new cards. Hands may differ in length; several tests deal just
    // the few cards their rule needs.
    void Hands(const std::array<const char*, 4>& hands) {
        for (int s = 0; s < 4; ++s) {
            Seat(s)->ReplaceHand(Cards(hands[s]));
            Seat(s)->SortAndPopulateIndividualCardsLists();
        }
    }
    // Sets the bid in both places that hold it, the game and the call system. The two have to
    // agree, and the pair test checks that a changed bid reaches both.
    void Bid(int bidder, int bid, KVCardType trump) {
        game->highestBidder = bidder;
        game->highestBid = bid;
        game->trumpCardType = trump;
        calls->largestCallData = {bidder, bid};
    }
    std::shared_ptr<Korvel::KorvelGameData> state = std::make_shared<Korvel::KorvelGameData>();
    int dismissals = 0;
    std::vector<ZUNDRA_KIT::GameDataRef> saved;
    QZ::StatsController* stats = nullptr;
};

// The log is checked right after initialization and again 0.3 seconds later. Without a manager the
// shuffle count goes from 0 to 1; with a ready one it is 1 at once and must stay 1, which shows
// that the delayed start doesn't fire as well.
TEST_F(DealEngine, ADealStartsAQuarterSecondLateUnlessTheAchievementsManagerIsReady) {
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        engine::GameObject* holder = nullptr;
        if (ready) {
            holder = engine::GameObject::Create("Achievements");
            holder->AddComponent<LOBBY::AchievementManager>()->IsAchievementManagerReady = true;
        }
        view.log.clear();
        game->OnGameInitialized();
        EXPECT_EQ(view.CountOf("shuffle "), ready ? 1 : 0) << "without a ready manager, even without any, it waits";
        RunFor(0.3);
        EXPECT_EQ(view.CountOf("shuffle "), 1);
        if (holder) engine::Object::Destroy(holder);
        Step();
    }
}

// In the first case groups 2 and 3 both hold a point card. The earlier one, with C9, moves to seat
// 0, and the two pointless groups before it shift down one seat while the last stays put. A front
// group that already has a point card, or a wave with no point card at all, is left as it is.
TEST_F(DealEngine, TheFirstWaveGivesSeatZeroPointsAndBreaksUpFourJacks) {
    struct Case {
        std::vector<const char*> groups;
        // The hand expected at each seat. In the last case seat 3 was given all four jacks: CJ
        // goes to seat 0 and C9 comes back in exchange, leaving each of the two seats with four
        // cards.
        std::vector<const char*> dealt;
    };
    const Case cases[] = {
        {{"C7 C8 CQ CK", "D7 D8 DQ DK", "C9 H7 H8 HQ", "SJ S7 S8 SQ"},
         {"C9 H7 H8 HQ", "C7 C8 CQ CK", "D7 D8 DQ DK", "SJ S7 S8 SQ"}},
        {{"CJ C8 CQ CK", "D7 D8 DQ DK", "C9 H7 H8 HQ", "S7 S8 SQ SK"},
         {"CJ C8 CQ CK", "D7 D8 DQ DK", "C9 H7 H8 HQ", "S7 S8 SQ SK"}},
        {{"C7 C8 CQ CK", "D7 D8 DQ DK", "H7 H8 HQ HK", "S7 S8 SQ SK"},
         {"C7 C8 CQ CK", "D7 D8 DQ DK", "H7 H8 HQ HK", "S7 S8 SQ SK"}},
        {{"C9 C8 CQ CK", "D7 D8 DQ DK", "H7 H8 HQ HK", "CJ DJ HJ SJ"},
         {"C8 CQ CK CJ", "D7 D8 DQ DK", "H7 H8 HQ HK", "DJ HJ SJ C9"}},
    };
    for (const auto& c : cases) {
        std::vector<CardList> groups;
        for (const char* g : c.groups) groups.push_back(Cards(g));
        Korvel::KorvelGame::MovePointGroupToFront(groups);
        Korvel::KorvelGame::ExchangeJackIfNeeded(groups);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Codes(groups[s]), Codes(Cards(c.dealt[s]))) << "seat " << s;
    }
}

// Seat 0 is the bidder and the viewer, so seat 2 is named as the partner and seat 1 as the
// opponent on the right. In the second case seat 1 also has no point card, yet the banner reports
// seat 2's single suit, so that cause wins over an earlier seat without points.
TEST_F(DealEngine, StartOfPlayChecksDismissWithTheSeatsTextOrStartTheTrick) {
    struct Case {
        std::array<const char*, 4> hands;
        // The expected view line, or null when the hands pass and the trick should start.
        const char* banner;
    };
    const Case cases[] = {
        {{"CJ C9 D7 D8", "C7 C8 D9 DA", "H7 H8 S9 SJ", "HJ S7 S8 C10"}, nullptr},
        {{"CJ C9 D7 D8", "C7 C8 DQ DK", "HJ H9 HA H10", "S7 S8 S9 C10"},
         "banner GAME DISMISSED !|Your Partner got only One Card Type !|GDISMISS"},
        {{"CJ C9 D7 D8", "C7 C8 DQ DK", "H7 H8 S9 SJ", "HJ S7 S8 C10"},
         "banner GAME DISMISSED !|Opponent(RIGHT) got no Point Card !|GDISMISS"},
    };
    for (const auto& c : cases) {
        view.log.clear();
        dismissals = 0;
        Hands(c.hands);
        Bid(0, 16, KVCardType::CLUB);
        bool started = false;
        game->AllPlayerCard_OK_Check([&] { started = true; });
        if (c.banner) {
            EXPECT_TRUE(view.Has(c.banner)) << c.banner;
            // Cuts out the middle part of the banner, between its title and its icon name, because
            // telemetry records that same sentence after its own prefix.
            const std::string text = std::string(c.banner).substr(std::string("banner GAME DISMISSED !|").size());
            EXPECT_TRUE(Counted("gameplay", "match_dismiss", "GAME DISMISSED :: " + text.substr(0, text.find('|'))));
            EXPECT_EQ(dismissals, 1);
            EXPECT_FALSE(started);
        } else {
            EXPECT_TRUE(started);
            EXPECT_EQ(dismissals, 0);
        }
    }
}

TEST_F(DealEngine, FourJacksAtTheStartOfPlayDismissTheDealBeforeAnyCard) {
    Hands({"CJ DJ HJ SJ C7 C8 D7 D8", "C9 CA", "H9 HA", "S9 SA"});
    Bid(1, 16, KVCardType::HEART);
    game->StartGame();
    RunFor(0.5);
    EXPECT_TRUE(view.Has("banner GAME DISMISSED !|You got 4 Jacks. Not allowed.|GDISMISS"));
    // This cause is recorded with match_dismiss as the counter and an empty kingdom, unlike the
    // single-suit and no-point causes, which use gameplay and match_dismiss.
    EXPECT_TRUE(Counted("match_dismiss", "", "GAME DISMISSED :: You got 4 Jacks. Not allowed."));
    EXPECT_EQ(dismissals, 1);
}

// Trump is hearts and the bidder is seat 0, so HK and HQ in one hand make the pair. On the
// bidder's side (seats 0 and 2) it lowers the bid by four but not below 16, so 18 becomes 16. With
// an opponent it raises the bid by four but not above 28, so 26 becomes 28.
TEST_F(DealEngine, ThePairAtTheRevealMovesTheBidByFour) {
    struct Case {
        int bid, holder;
        const char* text;
        int after;
    };
    const Case cases[] = {{16, 2, "Bid Reduced to 16", 16},
                          {18, 2, "Bid Reduced to 16", 16},
                          {20, 0, "Bid Reduced to 16", 16},
                          {26, 3, "Bid Increased to 28", 28},
                          {20, 1, "Bid Increased to 24", 24}};
    for (const auto& c : cases) {
        view.log.clear();
        std::array<const char*, 4> hands{"C7 D7", "C8 D8", "C9 D9", "CA DA"};
        const char* pair = "HK HQ C10";
        hands[c.holder] = pair;
        // Without this card the cases where seat 0 or 2 holds the pair would leave both opponents
        // without hearts, and the reveal would dismiss the deal instead of resuming it.
        if (c.holder != 1) hands[1] = "H7 C8";  // an opponent of the bidder holds trump
        Hands(hands);
        Bid(0, c.bid, KVCardType::HEART);
        // Runs after the hands and the trump are set and before the reveal, since it examines who
        // holds trump in the current cards.
        game->AnyTeamSideoutInTrumpCheck();
        bool resumed = false;
        game->RevealTrump([&] { resumed = true; });
        // The reveal continues over time, so the callback and the new bid are checked only after
        // the clock has moved on.
        RunFor(2.5);
        EXPECT_TRUE(resumed) << c.text;
        EXPECT_EQ(game->highestBid, c.after);
        EXPECT_EQ(calls->largestCallData.call, c.after);
        EXPECT_EQ(game->marriageHolderIndex, c.holder);
        EXPECT_EQ(view.CountOf("pair "), 1);
        // The bid message must be the last thing shown, and only the part after the separator is
        // compared.
        EXPECT_EQ(view.log.back().substr(view.log.back().find('|') + 1), c.text);
        EXPECT_TRUE(game->hasTrumpShown);
    }
}

TEST_F(DealEngine, ARevealWithoutTrumpAmongTheOpponentsDismissesTheDeal) {
    Hands({"HJ H9 C7", "C8 D8", "H7 D9", "CA DA"});  // the bidder's partner alone holds a trump
    Bid(0, 18, KVCardType::HEART);
    game->AnyTeamSideoutInTrumpCheck();
    bool resumed = false;
    game->RevealTrump([&] { resumed = true; });
    RunFor(3);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(view.Has("banner GAME DISMISSED !|Opponents do not have any Trump card|GDISMISS"));
    // The telemetry text has two spaces after the colons, while the banner has no leading space.
    // The strings are compared exactly, so both spellings matter.
    EXPECT_TRUE(Counted("gameplay", "match_dismiss", "GAME DISMISSED ::  Opponents do not have any Trump card"));
    EXPECT_EQ(dismissals, 1);

    dismissals = 0;
    Hands({"HJ H9 C7", "H8 D8", "C7 D9", "CA DA"});  // the seat after the bidder holds one
    // The check is run again because the hands have changed. With H8 now at seat 1 one opponent
    // holds a trump, which is enough for the reveal to resume.
    game->AnyTeamSideoutInTrumpCheck();
    game->RevealTrump([&] { resumed = true; });
    RunFor(3);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(DealEngine, ADealWhoseTrumpWasNeverShownIsNotScored) {
    Bid(1, 16, KVCardType::CLUB);
    EXPECT_FALSE(game->CheckGameValidity());
    EXPECT_TRUE(view.Has("banner GAME DISMISSED !|Trump wasn't shown !|GDISMISS"));
    EXPECT_TRUE(Counted("gameplay", "match_dismiss", "GAME DISMISSED ::  Trump wasn't shown"));
    EXPECT_EQ(dismissals, 1);
    // A single hand is played without a trump, so a trump that was never shown must not invalidate
    // it.
    game->gameChallenges.playSingleHand = true;
    EXPECT_TRUE(game->CheckGameValidity());
    game->gameChallenges.playSingleHand = false;
    game->hasTrumpShown = true;
    EXPECT_TRUE(game->CheckGameValidity());
}

// A score goes to a team, not a seat. In CLASSIC and LUCKY_ROUND the bidder's team gains or loses:
// 17 points on a bid of 18 give left-right -1. In PLUS and MINI a failed bid pays the other side
// instead: 19 on a redoubled 20 gives left-right 4 and top-down 0.
TEST_F(DealEngine, ScoresByTheModesRule) {
    struct Case {
        GameMode mode;
        int bidder, bid, bidderPoints;
        bool doubled, redoubled, set, single;
        int topDown, leftRight;
        // Whether the side of seats 0 and 2 came out ahead, either by making its own bid or by
        // defeating the opponents' bid.
        bool clientGained;
    };
    const Case cases[] = {
        {GameMode::CLASSIC, 1, 18, 17, false, false, false, false, 0, -1, true},
        {GameMode::CLASSIC, 0, 16, 28, true, false, false, false, 3, 0, true},
        {GameMode::CLASSIC, 0, 27, 27, true, true, false, false, 4, 0, true},
        {GameMode::CLASSIC, 0, 28, 9, false, false, false, true, -3, 0, false},
        {GameMode::CLASSIC, 0, 28, 28, false, false, false, true, 3, 0, true},
        {GameMode::CLASSIC, 2, 20, 12, true, true, true, true, -3, 0, false},
        {GameMode::PLUS, 2, 20, 19, true, true, false, false, 0, 4, false},
        {GameMode::MINI, 3, 16, 10, false, false, false, false, 1, 0, true},
        {GameMode::LUCKY_ROUND, 0, 20, 21, true, false, false, false, 2, 0, true},
    };
    for (const auto& c : cases) {
        Korvel::OfflineSession::CurrentGameMode = c.mode;
        game->allTeamData = {};
        game->allTeamData.Of(c.bidder).score = c.bidderPoints;
        // The two teams share 28 points. For bidder 3 this asks for seat 4, so the lookup has to
        // go by team rather than by a seat index limited to 0 to 3.
        game->allTeamData.Of(c.bidder + 1).score = 28 - c.bidderPoints;
        game->highestBidder = c.bidder;
        game->highestBid = c.bid;
        // The fifth value is the seat playing the single hand, with -1 for nobody.
        game->gameChallenges = {c.doubled, c.redoubled, c.set, c.single, c.single ? c.bidder : -1, -1};
        const auto result = game->CalculateScore({});
        EXPECT_EQ(*result.Get(0), c.topDown) << static_cast<int>(c.mode) << " bid " << c.bid;
        EXPECT_EQ(*result.Get(1), c.leftRight) << static_cast<int>(c.mode) << " bid " << c.bid;
        EXPECT_EQ(game->HasClientTeamGained, c.clientGained) << static_cast<int>(c.mode) << " bid " << c.bid;
    }
}

// In CLASSIC the marker of the bidder's team moves, here left-right by -1, and the word gain comes
// from the client team's result rather than from the sign. In PLUS the bidder is seat 2, yet
// left-right moves by 4 because that team gained.
TEST_F(DealEngine, ScoreBoardMovesTheBiddersMarkerOrInPlusTheGainersMarker) {
    game->allTeamData.LeftRightTeamData = {17, -1};
    game->highestBidder = 1;
    game->HasClientTeamGained = true;
    bool done = false;
    game->ShowScoreboard([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(view.Has("leftright -1 gain"));
    Korvel::OfflineSession::CurrentGameMode = GameMode::PLUS;
    game->allTeamData.LeftRightTeamData = {5, 4};
    game->highestBidder = 2;
    game->HasClientTeamGained = false;
    game->ShowScoreboard([] {});
    EXPECT_TRUE(view.Has("leftright 4 loss"));
}

// The stages run one after another: double, then redouble, then full set. Each depends on the
// answer before it, so the clock is advanced between the answers to let the next stage begin.
TEST_F(DealEngine, ChallengesArePromptedInOrderToTheRightSeats) {
    Hands({"C7 C8 D7 D8", "C9 CA D9 DA", "H7 H8 S7 S8", "HJ H9 SJ S9"});
    // Bidder seat 1: the first opponent is the device player; its pass ends the double stage.
    Bid(1, 20, KVCardType::CLUB);
    for (int s = 1; s < 4; ++s) Seat(s)->myInitialCall = 22;
    game->CheckForDoubleChallenges();
    EXPECT_TRUE(view.Has("prompt DOUBLE"));
    Seat(0)->AnswerPrompt(false);
    RunFor(1);
    EXPECT_FALSE(game->gameChallenges.calldouble);
    // This flag is static, so it belongs to the class and not to this one table.
    EXPECT_TRUE(Korvel::KorvelGame::OnNegetiveBtnClick);

    // Bidder seat 2 (a bot): seat 1 doubles; the partner announces a redouble and leaves it to the device player.
    view.log.clear();
    game->roundCount = 1;  // keep the challenges from dealing on
    Bid(2, 20, KVCardType::CLUB);
    game->CheckForDoubleChallenges();
    // A bot's double is decided inside the call itself, with no time passing; the redouble stage
    // comes only after the wait that follows.
    EXPECT_TRUE(game->gameChallenges.calldouble);
    EXPECT_TRUE(view.Has("banner ||DOUBLE"));
    RunFor(2.1);
    EXPECT_TRUE(view.Has("banner ||REDOUBLE"));
    EXPECT_TRUE(view.Has("prompt REDOUBLE"));
    Seat(0)->AnswerPrompt(true);
    EXPECT_TRUE(game->gameChallenges.callredouble);
    // Set before the clock moves, so that seat 1 already wants the full set when its stage is
    // reached.
    Seat(1)->myChallenges.shouldChallengeSet = true;
    RunFor(1.1);
    EXPECT_TRUE(game->gameChallenges.callset);
    EXPECT_TRUE(view.Has("banner FULL SET ROUND|Round is worth 6 points|SET"));
    EXPECT_TRUE(view.Has("stake Full-Set Round ( x6 )"));
}

// Taking the single hand replaces seat 1's bid of 20 in hearts with seat 0's bid of 28 without
// trump.
TEST_F(DealEngine, ASingleHandIsOfferedOnlyToTheDevicePlayerAndTakesTheBid) {
    Hands({"CJ C9 CA C10 DJ D9 DA D10", "C7 C8 D7 D8", "H7 H8 S7 S8", "HJ H9 SJ S9"});
    Bid(1, 20, KVCardType::HEART);
    // The double made earlier must not multiply the stake: it stays x3, and telemetry names the
    // challenge as single.
    game->gameChallenges.calldouble = true;
    game->SetSingleHandPlay(0);
    EXPECT_TRUE(game->gameChallenges.playSingleHand);
    EXPECT_EQ(game->highestBid, 28);
    EXPECT_EQ(game->highestBidder, 0);
    EXPECT_EQ(game->trumpCardType, KVCardType::NONE);
    EXPECT_TRUE(view.Has("stake Single Hand ( x3 )"));
    const auto start = Events("lead_start");
    // Stops the test unless there is exactly one event, because the lines below index the first.
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(Param(start[0], "highestcall"), "28");
    EXPECT_EQ(Param(start[0], "trumptype"), "NONE");
    EXPECT_EQ(Param(start[0], "challenge"), "single");
}

// With four bots there is nobody to ask, so play has to begin without any prompt. The hands are
// ones that pass the start-of-play checks, so no dismissal hides the lead_start event, whose card
// string must be empty when there is no device player.
TEST_F(DealEngine, ATableWithoutTheDevicePlayerSkipsTheSingleHandOfferAndReportsEmptyCardStrings) {
    for (int s = 0; s < 4; ++s) Seat(s)->playerType = PlayerType::AI;
    game->isTvMatch = true;
    Hands({"CJ C9 D7 D8", "C7 C8 D9 DA", "H7 H8 S9 SJ", "HJ S7 S8 C10"});
    Bid(1, 18, KVCardType::CLUB);
    game->OnAllFinished();
    RunFor(3);
    EXPECT_EQ(view.CountOf("prompt"), 0);
    const auto start = Events("lead_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(Param(start[0], "playersfirstcardset"), "");
    EXPECT_EQ(Param(start[0], "highestbidderindex"), "1");
}

// HJ, the only point card among seat 1's hearts, is the card set aside. H7, H8 and HQ remain, none
// of them worth points, so the bidder has no point of its own trump suit. The single hand is
// offered first, and the dismissal follows when seat 0 declines.
TEST_F(DealEngine, ASeventhCardBidderWithoutAPointOfItsSuitIsDismissedUnlessTheSingleHandIsTaken) {
    Hands({"C7 C8 D7 D8 S7 S8 CA DA", "H7 H8 HQ HJ C9 D9 S9 SA", "CJ C10 DJ D10 SJ S10 H9 HA",
           "CK CQ DK DQ SK SQ HK H10"});
    Bid(1, 18, KVCardType::HEART);
    game->gameChallenges.seventhCardPlayerIndex = 1;
    // Looks up the card object already in the hand, so that the seventh card is that same object
    // and not a second HJ.
    for (const auto& card : Seat(1)->Hand())
        if (Codes({card}) == "HJ") Seat(1)->seventhCard = std::static_pointer_cast<Korvel::KorvelCard>(card);
    ASSERT_TRUE(Seat(1)->seventhCard);
    Seat(1)->hasSeventhCard = true;
    game->OnAllFinished();
    RunFor(3);
    // The answer below makes sense only if the prompt is open, so the test stops here when it is
    // missing.
    ASSERT_TRUE(view.Has("prompt SINGLE"));
    Seat(0)->AnswerPrompt(false);
    EXPECT_TRUE(view.Has("banner GAME DISMISSED !|Highest Bidder has no Point of HEART|GDISMISS"));
    EXPECT_TRUE(Counted("match_dismiss", "", "GAME DISMISSED :: Highest Bidder has no Point of HEART"));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(Seat(1)->Hand().size(), 7u);  // the seventh card stays hidden out of the hand
}

TEST_F(DealEngine, TheDevicePlayerFollowsSuitOrAsksForTheTrumpAndMustThenTrump) {
    Hands({"D9 C7 H7 H10", "C8 D8 HJ S7", "C9 DJ H9 S8", "CA DA HA S9"});
    Bid(1, 18, KVCardType::HEART);
    // Finds the card object in seat 0's current hand by its code and gives an empty reference when
    // it isn't there. Hands replaces the cards, so each card is looked up afresh after a new deal.
    auto card = [&](const char* code) {
        for (const auto& c : Seat(0)->Hand())
            if (Codes({c}) == code) return c;
        return ZUNDRA_KIT::CardRef{};
    };
    ZUNDRA_KIT::CardList played;
    auto led = std::make_shared<ZUNDRA_KIT::RoundData>(Trick("DA", 3));
    Seat(0)->GetPlayingCards({}, led, [&](const ZUNDRA_KIT::CardList& cards) { played = cards; });
    // A refused card leaves the request open, so D9 can still be chosen next and reaches the
    // callback.
    EXPECT_FALSE(Seat(0)->ChooseCard(card("C7")));  // holds the led suit
    EXPECT_TRUE(Seat(0)->ChooseCard(card("D9")));
    EXPECT_EQ(Codes(played), "D9");

    // Void in clubs with the trump hidden: any card may go, or the trump is asked for first.
    auto clubs = std::make_shared<ZUNDRA_KIT::RoundData>(Trick("CA", 3));
    Hands({"D9 H7 H10 S10", "C8 D8 HJ S7", "C9 DJ H9 S8", "CA DA HA S9"});
    played.clear();
    Seat(0)->GetPlayingCards({}, clubs, [&](const ZUNDRA_KIT::CardList& cards) { played = cards; });
    EXPECT_TRUE(Seat(0)->IsCardEnabled(card("S10")) && Seat(0)->IsCardEnabled(card("H7")));
    // Asking marks the trump as shown at once, but the reveal needs time before a card can be
    // chosen. From then on S10, which was allowed before, is refused because seat 0 holds hearts.
    ASSERT_TRUE(Seat(0)->AskForTrump());
    EXPECT_TRUE(game->hasTrumpShown);
    RunFor(2.5);
    EXPECT_FALSE(Seat(0)->ChooseCard(card("S10")));
    // Kept in a variable so its flag can be read after the play without searching the hand for it
    // again.
    const auto trump = card("H7");
    EXPECT_TRUE(Seat(0)->ChooseCard(trump));
    EXPECT_EQ(Codes(played), "H7");
    EXPECT_TRUE(std::static_pointer_cast<Korvel::KorvelCard>(trump)->playedAsTrump);
}

// Seat 0 bids 20, so the bid is lost once the defenders have more than 28 - 20 = 8 points, and 9
// settles it. With 20 points the bid is made, but while the defenders have 0 all 28 are still
// within reach and the button stays hidden. One defender point ends that chance. The same points
// at round count 7 no longer show it.
TEST_F(DealEngine, TheSkipButtonShowsOnceTheDealIsSettled) {
    struct Case {
        int bid, bidders, defenders, rounds;
        bool shown;
    };
    const Case cases[] = {{20, 0, 9, 3, true}, {20, 20, 0, 5, false}, {20, 20, 1, 6, true}, {20, 20, 1, 7, false}};
    for (const auto& c : cases) {
        view.log.clear();
        Bid(0, c.bid, KVCardType::CLUB);
        game->hasTrumpShown = true;
        game->allTeamData = {};
        game->allTeamData.TopDownTeamData.score = c.bidders;
        game->allTeamData.LeftRightTeamData.score = c.defenders;
        game->roundCount = c.rounds;
        game->CheckAndSetSkipButton();
        EXPECT_EQ(view.Has("skip shown"), c.shown) << c.bid << " " << c.bidders << " " << c.defenders;
    }
}

}  // namespace
