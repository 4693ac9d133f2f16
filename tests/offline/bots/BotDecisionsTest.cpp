// Bot decisions on a hand: the bidding estimate, the challenge judgements and the card choice.

#include <gtest/gtest.h>

#include <set>

#include "app/util/GameRandom.h"
#include "offline/bots/KorvelSeatHand.h"
#include "tests/cardgame/rules/CardCodes.h"
#include "tests/offline/bots/ListSeat.h"

using namespace cardcodes;
using Korvel::BotTable;
using Korvel::KVCardType;
using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardType;

namespace {

using Seat = offline_test::ListSeat;

/// Every value the estimate returns for the hand over many draws, and the trump it prefers.
std::set<int> Estimates(const std::string& hand, BotTable table = {}, int minCall = 16, KVCardType* prefers = nullptr) {
    std::set<int> seen;
    // Reseeding before each fresh seat makes every draw repeatable, so the set holds exactly the
    // values that seeds 1 to 200 can produce. The tests compare whole sets, so a change in how the
    // estimate draws can fail them even when its range still looks right.
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        Korvel::GameRandom::Seed(seed);
        Seat seat(0, hand);
        seat.MinCallToGive = minCall;
        seen.insert(seat.CalculateCall(table));
        if (prefers) *prefers = seat.preferedTrumpCardType;
    }
    return seen;
}

TEST(BotBidding, TheEstimateFollowsTheHandsShapePointsAndTheMatchScore) {
    KVCardType trump{};
    EXPECT_EQ(Estimates("SJ S9 SA S10", {}, 16, &trump), (std::set<int>{22, 23, 24}));
    EXPECT_EQ(trump, KVCardType::SPADE);
    EXPECT_EQ(Estimates("HJ H9 HK HQ"), (std::set<int>{20, 21, 22}));
    EXPECT_EQ(Estimates("HQ HK H8 H7"), (std::set<int>{15, 16, 17, 20}));
    EXPECT_EQ(Estimates("C7 D8 HQ SK", {}, 16, &trump), (std::set<int>{15, 16}));
    EXPECT_EQ(trump, KVCardType::SEVENTH);
    EXPECT_EQ(Estimates("HJ H9 SJ C10"), (std::set<int>{19, 20, 21, 22}));

    BotTable losing;
    losing.topDownPoints = -5;  // own team far behind, opponents level
    EXPECT_EQ(Estimates("SJ S9 SA S10", losing), (std::set<int>{15}));
    // The hand that bids 22 to 24 on its own gives only 15 once the partner has called 17 and the
    // next bid would be 18. A result under the minimum call stands for a pass.
    BotTable partnerBid;
    partnerBid.partnerCall = 17;
    EXPECT_EQ(Estimates("SJ S9 SA S10", partnerBid, 18), (std::set<int>{15}));
    BotTable opponentsNearWin;
    opponentsNearWin.leftRightPoints = 5;
    // Only the presence of 15 is checked, not the whole set: at least one of the 200 draws has to
    // give up against 20.
    const auto fighting = Estimates("SJ S9 SA S10", opponentsNearWin, 20);
    EXPECT_TRUE(fighting.count(15)) << "a strong hand gives up against a bid of 20 when the fight rule applies";
}

TEST(BotBidding, TwoSuitsOfEqualLengthAndPointsChooseTheLaterSuit) {
    Korvel::GameRandom::Seed(7);
    Seat seat(1, "C9 C7 H9 H8");
    seat.CalculateCall({});
    EXPECT_NE(seat.preferedTrumpCardType, KVCardType::CLUB);
    EXPECT_TRUE(seat.HasMarriagePairInTrump(KVCardType::NONE) == false);
}

TEST(BotChallenges, DoubleRedoubleAndSetFollowTheirThresholds) {
    struct Case {
        int myInitialCall, bid, biddersPoints;
        bool mini;
        int clientTeam;
        bool doubles;
    };
    // The rows differ from the first by little, so each shows one limit. A call of 18 doubles a
    // bid of 19 but not one of 18, nor 19 when the bidders stand at -5. In mini mode with 2 points
    // 19 is doubled and 20 is not, and a call of 17 does not double even 22.
    const Case cases[] = {
        {18, 19, 0, false, 0, true}, {18, 18, 0, false, 0, false}, {18, 19, -5, false, 0, false},
        {18, 20, 0, true, 2, false}, {18, 19, 0, true, 2, true},   {17, 22, 0, false, 0, false},
    };
    for (const auto& c : cases) {
        Seat seat(1, "C7 D8 HQ SK");
        seat.myInitialCall = c.myInitialCall;
        BotTable table;
        table.highestBid = c.bid;
        // Seat 1 plays left-right, so the top-down score is the bidders'. One field carries either
        // column: row four is mini and puts its 2 here, row three is not and puts its -5.
        table.topDownPoints = c.mini ? c.clientTeam : c.biddersPoints;  // seat 1's opponents bid
        table.miniMode = c.mini;
        EXPECT_EQ(seat.ShouldChallengeDouble(table), c.doubles) << c.myInitialCall << " " << c.bid;
    }

    Seat bidder(0, "SQ SK SJ S9", 18);
    bidder.preferedTrumpCardType = KVCardType::SPADE;
    bidder.myBidBasis.maxCardNum = true;
    BotTable ahead;
    ahead.topDownPoints = 3;
    EXPECT_TRUE(bidder.ShouldChallengeReDouble(ahead));
    // Luck is added on top of maxCardNum, which alone was enough for the redouble just above, so
    // this flag by itself turns the answer to no.
    bidder.myBidBasis.luck = true;
    EXPECT_FALSE(bidder.ShouldChallengeReDouble(ahead));
    bidder.myBidBasis = {};
    bidder.preferedTrumpCardType = KVCardType::SEVENTH;
    EXPECT_FALSE(bidder.ShouldChallengeReDouble(ahead));

    // The same hand answers no and then yes: the decision is read from the stored challenge flag
    // and not worked out from the cards.
    Seat setter(3, "C7 D8 HQ SK");
    EXPECT_FALSE(setter.ShouldChallengeSet());
    setter.myChallenges.shouldChallengeSet = true;
    EXPECT_TRUE(setter.ShouldChallengeSet());
}

// One situation for ChooseCards. The seat has to be the one whose turn follows from the trick,
// (leader + cards played) % 4: three cards led by seat 0 leave seat 3 to play, and an empty trick
// leaves the leader itself. Nothing in the test checks this when a row is added.
struct PlayCase {
    const char* name;
    int seat;
    const char* hand;
    const char* trick;  ///< cards in play order from `leader`
    int leader;
    KVCardType trump;
    bool shown;
    int bidder;
    const char* previous;  ///< earlier tricks' cards, each led by seat 0, separated by "|"
    const char* expected;
    bool reveal;
};

class BotPlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(BotPlay, ChoosesTheCardTheRulesGive) {
    const PlayCase& c = GetParam();
    Seat seat(c.seat, c.hand);
    seat.notSafeCardType = CardType::NONE;
    BotTable table;
    table.trump = c.trump;
    table.trumpShown = c.shown;
    table.highestBidder = c.bidder;
    ZUNDRA_KIT::RoundList previous;
    std::string rest = c.previous;
    while (!rest.empty()) {
        // Without a bar, find gives npos, substr takes the whole rest and the loop ends. "A|B"
        // gives the tricks A and then B, and an empty string gives no earlier trick.
        const auto bar = rest.find('|');
        previous.push_back(std::make_shared<ZUNDRA_KIT::RoundData>(Trick(rest.substr(0, bar), 0)));
        rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    const auto trick = Trick(c.trick, c.leader);
    // The namespace is needed here, because inside this test the bare name BotPlay means the
    // fixture class.
    const Korvel::BotPlay play = seat.ChooseCards(table, previous, trick);
    EXPECT_EQ(Codes(play.played), c.expected) << c.name;
    EXPECT_EQ(play.revealTrump, c.reveal) << c.name;
}

// Several rows work in pairs. With DA D8 C7 S8 the bot leads C7 while the jack and nine of
// diamonds are still out, and DA once an earlier trick held both. Keep the partner row when
// changing one of a pair.
INSTANTIATE_TEST_SUITE_P(
    Situations, BotPlay,
    ::testing::Values(PlayCase{"last to play wins with its strongest of the suit", 3, "DJ D9 D7 C8", "D10 DA C7", 0,
                               KVCardType::HEART, true, 1, "", "DJ", false},
                      PlayCase{"trump led and shown: the weakest trump that beats", 3, "HJ H9 HK C8", "H10 H7 H8", 0,
                               KVCardType::HEART, true, 1, "", "H9", false},
                      PlayCase{"after a cut the weakest of the led suit", 3, "DJ D9 D7 C8", "DA H7* C9", 0,
                               KVCardType::HEART, true, 1, "", "D7", false},
                      PlayCase{"a jack is led", 1, "C7 DJ D8 S9", "", 1, KVCardType::HEART, false, 0, "", "DJ", false},
                      PlayCase{"an ace without master status is not led", 1, "DA D8 C7 S8", "", 1, KVCardType::HEART,
                               false, 0, "", "C7", false},
                      PlayCase{"an ace is led once jack and nine of its suit are gone", 1, "DA D8 C7 S8", "", 1,
                               KVCardType::HEART, false, 0, "DJ D9 C10 CA", "DA", false},
                      PlayCase{"a bidder with two trumps leads trump", 0, "HJ H9 C10 D7", "", 0, KVCardType::HEART,
                               false, 0, "", "HJ", false},
                      PlayCase{"a bidder with one trump leads its best side suit", 0, "H7 CJ C8 D7", "", 0,
                               KVCardType::HEART, false, 0, "", "CJ", false},
                      PlayCase{"a void defender trumps low and asks for the hidden trump", 1, "H7 HJ C8 C9", "DA", 0,
                               KVCardType::HEART, false, 0, "", "H7", true},
                      PlayCase{"a void bot feeds its partner's winning jack", 3, "CA C8 H7 S7", "DJ D7", 1,
                               KVCardType::HEART, true, 0, "", "CA", false},
                      PlayCase{"no trump: a void defender discards cheaply and asks for the reveal", 1, "C8 CA S7 S9",
                               "DA", 0, KVCardType::NONE, false, 0, "", "S7", true},
                      PlayCase{"point cards outside trump: a pointless trump is discarded", 2, "CA C10 H7 S9", "DA DJ",
                               0, KVCardType::HEART, true, 0, "", "H7", false}));

TEST(BotPlaySingleHand, ThePartnerOfTheSingleHandPlaysAPlaceholderAndKeepsItsHand) {
    Seat partner(2, "CA C10 H7 S9 DJ D9 D8 D7");
    BotTable table;
    table.playSingleHand = true;
    table.singleHandPlayerIndex = 0;
    const auto play = partner.ChooseCards(table, {}, Trick("DA", 0));
    EXPECT_TRUE(play.placeholder);
    EXPECT_EQ(Codes(play.played), "X");
    EXPECT_EQ(partner.Hand().size(), 8u);
}

// The trick led by seat 2 holds two diamonds, so seat 0 plays next and has no diamond to follow
// with. Its hidden HJ lies outside the hand list. Choosing it has to clear hasSeventhCard and ask
// for the reveal in the same decision, or the card would count as both hidden and played.
TEST(BotPlaySeventh, AVoidBidderTakesItsHiddenSeventhCardBackToTrump) {
    Seat bidder(0, "C7 C8 S7");
    bidder.seventhCard = Card("HJ");
    bidder.hasSeventhCard = true;
    BotTable table;
    table.trump = KVCardType::HEART;
    table.highestBidder = 0;
    const auto play = bidder.ChooseCards(table, {}, Trick("DA D7", 2));
    EXPECT_TRUE(play.tookSeventhBack);
    EXPECT_EQ(Codes(play.played), "HJ");
    EXPECT_TRUE(play.revealTrump);
    EXPECT_FALSE(bidder.hasSeventhCard);
}

// With an empty hand and an empty trick the hidden card is all that could be led. The result is
// then a dismissal without a card, so a caller has to look at dismiss before it reads played.
TEST(BotPlaySeventh, OnlyTheHiddenSeventhCardLeftToLeadDismissesTheDeal) {
    Seat bidder(0, "");
    bidder.seventhCard = Card("HJ");
    bidder.hasSeventhCard = true;
    const auto play = bidder.ChooseCards({}, {}, {});
    EXPECT_TRUE(play.dismiss);
    EXPECT_TRUE(play.played.empty());
}

}  // namespace
