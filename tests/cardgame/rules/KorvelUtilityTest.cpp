/*
 * Checks the rule helpers on hands and tricks written as short codes: who wins a trick, what cards
 * are worth, and how hands and decks are sorted, cut and grouped. Strength runs through many of
 * them: points decide first, then value, so a jack beats a nine and a nine beats an ace. Trick
 * winners are given as seat numbers, not as positions in the trick. Some helpers change the list
 * or trick passed to them, so those tests work on named copies and look at them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/util/GameRandom.h"
#include "cardgame/rules/KorvelUtility.h"
#include "tests/cardgame/rules/CardCodes.h"

using namespace Korvel;
using cardcodes::Cards;
using cardcodes::Codes;
using cardcodes::Trick;
using ZUNDRA_KIT::CardType;

namespace {

// The winner so far is replaced by a stronger card of the suit now in force, or by the first card
// flagged as trump. In "H7 S7* SJ HK" the flagged S7 takes over from hearts, and from then on the
// unflagged SJ competes as a spade and wins with 3 points against 0.
TEST(TrickWinner, StrengthByPointsThenValueAndFlaggedTrumpTakesTheLedSuit) {
    struct Case {
        const char* trick;
        KVCardType trump;
        int winner;
    };
    const Case cases[] = {
        {"H9 H10 HJ H7", KVCardType::NONE, 2},    // 3 points beat 2
        {"HA HK", KVCardType::NONE, 0},           // 1 point beats 0
        {"H10 HA", KVCardType::NONE, 1},          // equal points, higher value
        {"H7 S7 SQ* HJ", KVCardType::SPADE, 2},   // the unflagged S7 is a discard
        {"H7 S7* SJ*", KVCardType::SPADE, 2},     // a stronger trump beats the first trump
        {"SQ S9* HJ S7*", KVCardType::SPADE, 1},  // a trump lead is followed like any suit
        {"H7 SJ HK D9", KVCardType::SPADE, 2},    // no flag: spades never win a heart trick
        {"H7 SJ* SA HK", KVCardType::SPADE, 1},   // an unflagged trump after a trump is compared by strength
        {"H7 S7* SJ HK", KVCardType::SPADE, 2},   // ...and may then beat it
        {"H7 S9* HJ", KVCardType::NONE, 2},       // no trump in force: the flag means nothing
        {"D8 C9 HJ SA", KVCardType::NONE, 0},     // discards of other suits never win
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trick);
        // Play starts at seat 0 here, so the expected winner is also the card's position in the
        // string.
        auto trick = Trick(c.trick);
        EXPECT_EQ(KorvelUtility::GetMaxCardHolderIndexWRtoTrump(trick, c.trump), c.winner);
    }
}

TEST(TrickWinner, LeadingPlaceholderIsRemovedAndTheNextSeatLeads) {
    // The cards fall to seats 1, 2, 3 and 0. Once the placeholder is gone H7 leads, H9 beats it
    // for seat 3, and the unflagged S10 is a discard. The call changes the trick, so the points
    // are summed over three cards: 0 + 2 + 1 = 3.
    auto trick = Trick("X H7 H9 S10", 1);  // seat 1 sits out
    EXPECT_EQ(KorvelUtility::GetMaxCardHolderIndexWRtoTrump(trick, KVCardType::SPADE), 3);
    ASSERT_EQ(trick.playedCards.size(), 3u);
    EXPECT_FALSE(trick.playedCards.contains(1));
    EXPECT_EQ(trick.playedCards.front().first, 2);
    EXPECT_EQ(KorvelUtility::GetTotalPoints(trick), 3);
}

TEST(TrickWinner, LaterPlaceholderNeverWinsAndStays) {
    // The three hearts are worth no points, so value decides and the king wins. Only a placeholder
    // in the lead is taken out; this one stays as the fourth entry.
    auto trick = Trick("H7 X H8 HK", 0);
    EXPECT_EQ(KorvelUtility::GetMaxCardHolderIndexWRtoTrump(trick, KVCardType::HEART), 3);
    EXPECT_EQ(trick.playedCards.size(), 4u);
    ZUNDRA_KIT::RoundData empty;
    // No cards means no winner, and a caller must check for -1 before using the result as a seat.
    EXPECT_EQ(KorvelUtility::GetMaxCardHolderIndexWRtoTrump(empty, KVCardType::HEART), -1);
}

TEST(TrickPoints, SumOfEachEntrysFirstCard) {
    // Jack 3, nine 2, ace 1 and ten 1 make 7; the other ranks count nothing.
    EXPECT_EQ(KorvelUtility::GetTotalPoints(Trick("SJ S9 SA S10")), 7);
    EXPECT_EQ(KorvelUtility::GetTotalPoints(Trick("H7 H8 HQ HK")), 0);
}

TEST(MaxCardIndex, StrongestOutsideTheLeftOutSuitEarlierWinsTies) {
    struct Case {
        const char* hand;
        CardType leaveOut;
        int index;
    };
    // Index 0 is also the answer for an empty hand and for one made up wholly of the left-out
    // suit, so it does not prove that a suitable card exists. In "SJ H7 DK" without spades both
    // cards left have 0 points, and the king wins on value.
    const Case cases[] = {
        {"H7 HJ H9", CardType::NONE, 1}, {"HA DA", CardType::NONE, 0}, {"H7 SJ D9", CardType::SPADE, 2},
        {"SJ S9", CardType::SPADE, 0},   {"", CardType::NONE, 0},      {"SJ H7 DK", CardType::SPADE, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(KorvelUtility::GetMaxCardIndex(Cards(c.hand), c.leaveOut), c.index);
    }
}

TEST(HandSummary, PointsJacksAndTrumpWithPoints) {
    // 3 + 3 + 2 + 1 = 9. The diamond ace makes diamonds a trump with points, while the clubs held
    // are a seven and an eight, worth nothing.
    const auto hand = Cards("SJ HJ H9 DA C7 C8");
    const KVData data = KorvelUtility::CalculateData(hand);
    EXPECT_EQ(data.totalPoints, 9);
    EXPECT_EQ(data.jackCount, 2);
    EXPECT_TRUE(KorvelUtility::HasTrumpWithPoint(hand, KVCardType::DIAMOND));
    EXPECT_FALSE(KorvelUtility::HasTrumpWithPoint(hand, KVCardType::CLUB));
    EXPECT_FALSE(KorvelUtility::HasTrumpWithPoint(hand, KVCardType::NONE));
}

TEST(CardString, SuitLetterAndRankCodeRunTogether) {
    // Jack, queen, king and ace become lower-case letters and the other ranks stay as numbers, so
    // a rank letter cannot be mistaken for the next suit letter.
    EXPECT_EQ(KorvelUtility::GenerateCardString(Cards("SJ H10 C7")), "SjH10C7");
    EXPECT_EQ(KorvelUtility::GenerateCardString(Cards("DA CK HQ S9 D8")), "DaCkHqS9D8");
    EXPECT_EQ(KorvelUtility::GenerateCardString({}), "");
}

TEST(RandomChar, LengthAndAlphabet) {
    const std::string text = KorvelUtility::GenerateRandomChar(200);
    ASSERT_EQ(text.size(), 200u);
    for (char c : text) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << c;
    EXPECT_EQ(KorvelUtility::GenerateRandomChar(0), "");
}

std::multiset<std::string> CodeSet(const ZUNDRA_KIT::CardList& cards) {
    std::multiset<std::string> set;
    for (const auto& c : cards) set.insert(Codes({c}));
    return set;
}

TEST(StripCut, KeepsEveryCardAndMovesOneContiguousStripToTheTop) {
    const auto deck = Cards(
        "C7 C8 C9 C10 CJ CQ CK CA D7 D8 D9 D10 DJ DQ DK DA H7 H8 H9 H10 HJ HQ HK HA "
        "S7 S8 S9 S10 SJ SQ SK SA");
    auto many = deck;
    // Fifteen cuts of nine cards; the order depends on the draws, so just the set of cards is
    // compared.
    KorvelUtility::ShuffleCards(many, 15, 9);
    EXPECT_EQ(CodeSet(many), CodeSet(deck));

    // 10 cards and strip size 12: the strip is 10 / 2 - 1 = 4 cards.
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        GameRandom::Seed(seed);
        ZUNDRA_KIT::CardList ten(deck.begin(), deck.begin() + 10);
        auto cut = ten;
        KorvelUtility::ShuffleCards(cut, 1, 12);
        // The strip ends up on top, so the place its first card had before the cut is where the
        // strip began.
        const auto start = std::find(ten.begin(), ten.end(), cut.front()) - ten.begin();
        ASSERT_LE(start, 5);  // 0..n - size - 1
        // Strip first, then the cards before it, then those after it. A start of 2 gives positions
        // 2 3 4 5, 0 1, 6 7 8 9.
        ZUNDRA_KIT::CardList expected(ten.begin() + start, ten.begin() + start + 4);
        expected.insert(expected.end(), ten.begin(), ten.begin() + start);
        expected.insert(expected.end(), ten.begin() + start + 4, ten.end());
        EXPECT_EQ(cut, expected);
    }
}

TEST(CutInHalf, BottomHalfMovesToTheTopInOrder) {
    auto five = Cards("C7 C8 C9 C10 CJ");
    // With an odd count the middle card stays in the upper part: three cards go below and two come
    // to the top.
    KorvelUtility::CutDeckInHalf(five);
    EXPECT_EQ(Codes(five), "C10 CJ C7 C8 C9");
    auto deck = Cards(
        "C7 C8 C9 C10 CJ CQ CK CA D7 D8 D9 D10 DJ DQ DK DA H7 H8 H9 H10 HJ HQ HK HA "
        "S7 S8 S9 S10 SJ SQ SK SA");
    const auto before = deck;
    KorvelUtility::CutDeckInHalf(deck);
    EXPECT_EQ(deck.front(), before[16]);
    EXPECT_EQ(deck[16], before[0]);
    ZUNDRA_KIT::CardList one = Cards("SA");
    KorvelUtility::CutDeckInHalf(one);
    EXPECT_EQ(Codes(one), "SA");
}

TEST(QuickSortCards, DescendingAndStableSoValueThenPointGivesStrength) {
    const auto hand = Cards("H7 SJ HA H9 S10 HK C8 HQ");
    EXPECT_EQ(Codes(KorvelUtility::QuickSort(hand, "VALUE")), "HA HK HQ SJ S10 H9 C8 H7");
    // Sorting by value first and by point second works because equal points keep their order: HA
    // stays before S10, both worth 1, and HK before HQ, both worth 0.
    const auto strength = KorvelUtility::QuickSort(KorvelUtility::QuickSort(hand, "VALUE"), "POINT");
    EXPECT_EQ(Codes(strength), "SJ H9 HA S10 HK HQ C8 H7");
    EXPECT_EQ(Codes(KorvelUtility::QuickSort(hand, "SUIT")), "H7");
    EXPECT_TRUE(KorvelUtility::QuickSort({}, "VALUE").empty());
}

TEST(ArrangeCards, GroupsBySuitAndShowsSpadesDiamondsClubsHearts) {
    ZUNDRA_KIT::CardList clubs, diamonds, hearts, spades;
    const auto hand = Cards("H7 C9 X SJ D8 CA S7");
    const auto arranged = KorvelUtility::ArrangeCards(hand, clubs, diamonds, hearts, spades);
    // The placeholder is dropped, and cards within a suit keep their order from the hand, which is
    // why C9 comes before CA. The four lists passed in receive the suits separately.
    EXPECT_EQ(Codes(arranged), "SJ S7 D8 C9 CA H7");
    EXPECT_EQ(Codes(clubs), "C9 CA");
    EXPECT_EQ(Codes(hearts), "H7");
    // Two placeholders are enough for true, and one real card among them makes it false; the
    // answer does not depend on having four cards.
    EXPECT_TRUE(KorvelUtility::AreAllFourCardsTrump(Cards("X X")));
    EXPECT_FALSE(KorvelUtility::AreAllFourCardsTrump(Cards("X H7")));
}

}  // namespace
