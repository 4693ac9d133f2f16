// The online card model: points, conversions to and from the wire card, and the hand order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/model/KVCardConverter.h"
#include "online/model/KVCardMP.h"
#include "online/model/KVUtilityMP.h"
#include "online/model/RoundData.h"

namespace KorvelMP {
namespace {

using S = KVCardType;

// Checks the card model without a scene or server: points, suit and card conversions, sorting, the
// hand layout and a fresh trick. Names turns a list into value plus first suit letter, so an order
// is compared as one string such as "9S 14S 10S"; cards without a wire suit print as N. Where it
// matters whether a card is the same object, the references are compared instead. The hand order
// rests on two stable sorts, by value and then by point, followed by grouping into suits.
std::string Names(const CardList& cards) {
    std::string out;
    for (const auto& card : cards) {
        if (!out.empty()) out += ' ';
        out += std::to_string(card->Value) + KVCardConverter::KVCardTypeToCardType(card->CardType).substr(0, 1);
    }
    return out;
}

TEST(KVCardMPTest, PointsByValue) {
    const struct {
        int value;
        S suit;
        int points;
    } cases[] = {{11, S::SPADE, 3}, {12, S::HEART, 0}, {7, S::CLUB, 0},  {9, S::DIAMOND, 2},
                 {14, S::CLUB, 1},  {10, S::CLUB, 1},  {8, S::SPADE, 0}, {13, S::HEART, 0},
                 {0, S::NONE, 0},   {15, S::SPADE, 0}, {-3, S::SPADE, 0}};
    // The constructor and both static lookups must agree. Values outside 7 to 14, such as 0, 15
    // and -3, score nothing and are not an error.
    for (const auto& c : cases) {
        EXPECT_EQ(KVCardMP(c.value, c.suit).CardPoint, c.points) << c.value;
        EXPECT_EQ(KVCardMP::GetPointForCard(c.value), c.points) << c.value;
        EXPECT_EQ(KVUtilityMP::GetPointForCard(c.value), c.points) << c.value;
    }
    int pack = 0;
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 7; value <= 14; ++value) pack += KVCardMP(value, static_cast<S>(suit)).CardPoint;
    // Each suit brings 3 for the 11, 2 for the 9 and 1 each for the 14 and the 10, which is 7;
    // four suits make 28.
    EXPECT_EQ(pack, 28);

    const KVCardMP empty;
    // Checked as the number 0 and not against a named suit.
    EXPECT_EQ(static_cast<int>(empty.CardType), 0);
    EXPECT_EQ(empty.Value, 0);
    EXPECT_EQ(empty.CardPoint, 0);
    EXPECT_FALSE(empty.playedAsTrump);
}

TEST(KVCardConverterTest, SuitNames) {
    const struct {
        const char* text;
        S suit;
    } toSuit[] = {{"CLUB", S::CLUB},    {"DIAMOND", S::DIAMOND}, {"HEART", S::HEART}, {"SPADE", S::SPADE},
                  {"SEVENTH", S::NONE}, {"NONE", S::NONE},       {"heart", S::NONE},  {"Spade", S::NONE},
                  {"", S::NONE},        {" CLUB", S::NONE}};
    // The match is exact: lower case, mixed case or a leading space gives NONE, and so does
    // "SEVENTH", which is not a suit name here.
    for (const auto& c : toSuit)
        EXPECT_EQ(KVCardConverter::CardTypeToKVCardType(std::string(c.text)), c.suit) << c.text;
    EXPECT_EQ(KVCardConverter::CardTypeToKVCardType(std::nullopt), S::NONE);

    EXPECT_EQ(KVCardConverter::KVCardTypeToCardType(S::CLUB), "CLUB");
    EXPECT_EQ(KVCardConverter::KVCardTypeToCardType(S::DIAMOND), "DIAMOND");
    EXPECT_EQ(KVCardConverter::KVCardTypeToCardType(S::HEART), "HEART");
    EXPECT_EQ(KVCardConverter::KVCardTypeToCardType(S::SPADE), "SPADE");
    // SEVENTH has no name of its own in this direction, so converting it to text and back yields
    // NONE.
    EXPECT_EQ(KVCardConverter::KVCardTypeToCardType(S::SEVENTH), "NONE");
    EXPECT_EQ(KVCardConverter::KVCardTypeToCardType(S::NONE), "NONE");
    // A number that is no enumerator falls back to "NONE" as well.
    EXPECT_EQ(KVCardConverter::KVCardTypeToCardType(static_cast<S>(9)), "NONE");
}

TEST(KVCardConverterTest, WireCardsBothWays) {
    const CardRef king = KVCardConverter::IcardToKVCard(mg::common::ICard{"HEART", 13});
    EXPECT_EQ(king->CardType, S::HEART);
    EXPECT_EQ(king->Value, 13);
    // The wire card carries only suit and value; the points are worked out again from the value,
    // and 13 scores 0.
    EXPECT_EQ(king->CardPoint, 0);
    const mg::common::ICard back = KVCardConverter::KVcardToICard(*king);
    EXPECT_EQ(back.cardType, "HEART");
    EXPECT_EQ(back.value, 13);

    // A missing wire card still gives a usable card object, with value 0, so callers get no null
    // reference.
    const CardRef absent = KVCardConverter::IcardToKVCard(std::nullopt);
    EXPECT_EQ(static_cast<int>(absent->CardType), 0);
    EXPECT_EQ(absent->Value, 0);
    EXPECT_EQ(KVCardConverter::KVcardToICard(KVCardMP(0, S::SEVENTH)).cardType, "NONE");

    const std::vector<mg::common::ICard> wire = {{"SPADE", 11}, {"seventh", 9}, {"CLUB", 14}};
    const CardList list = KVCardConverter::IcardListToKVCardList(wire);
    const CardList array = KVCardConverter::IcardArrayToKVCardList(wire.data(), wire.size());
    // An unknown suit name does not drop the card: "seventh" becomes NONE, the value 9 stays, and
    // the list keeps its length and order.
    EXPECT_EQ(Names(list), "11S 9N 14C");
    EXPECT_EQ(Names(array), Names(list));
    EXPECT_NE(list[0], array[0]);  // fresh cards each time
    EXPECT_EQ(list[0]->CardPoint, 3);
    EXPECT_TRUE(KVCardConverter::IcardListToKVCardList({}).empty());

    // The repeated "p2" shows that the pids keep their order and their duplicates.
    const std::vector<std::string> pids = {"p2", "p1", "p2"};
    EXPECT_EQ(KVCardConverter::IPlayedCardPidsToListPids(pids), pids);
}

TEST(KVUtilityMPTest, HandOrderIsSpadesDiamondsClubsHeartsByStrength) {
    const CardList hand = {MakeCard(7, S::HEART), MakeCard(11, S::CLUB),    MakeCard(14, S::SPADE),
                           MakeCard(9, S::SPADE), MakeCard(13, S::DIAMOND), MakeCard(10, S::SPADE),
                           MakeCard(12, S::CLUB), MakeCard(8, S::HEART)};
    // Value first, then point: the second sort is stable, so cards of equal points stay in falling
    // value. Here the point sort gives 11C 9S 14S 10S 13D 12C 8H 7H, and the spades taken from it
    // read 9S 14S 10S.
    const CardList byValue = KVUtilityMP::QuickSort(hand, "VALUE");
    const CardList byPoint = KVUtilityMP::QuickSort(byValue, "POINT");
    CardList clubs, diamonds, hearts, spades;
    const CardList shown = KVUtilityMP::ArrangeCards(byPoint, clubs, diamonds, hearts, spades);
    EXPECT_EQ(Names(shown), "9S 14S 10S 13D 11C 12C 8H 7H");
    // HandOrder must match the three separate steps above.
    EXPECT_EQ(Names(KVUtilityMP::HandOrder(hand)), Names(shown));
    // The caller's suit lists keep the cards by suit.
    EXPECT_EQ(Names(spades), "9S 14S 10S");
    EXPECT_EQ(Names(hearts), "8H 7H");
    EXPECT_EQ(Names(clubs), "11C 12C");
    EXPECT_EQ(Names(diamonds), "13D");

    // A whole suit comes out in the game's strength order.
    CardList suit;
    for (int v = 7; v <= 14; ++v) suit.push_back(MakeCard(v, S::DIAMOND));
    // Points decide first: 11 (3), 9 (2), then 14 and 10 (1 each), then 13, 12, 8 and 7 with none,
    // each group in falling value.
    EXPECT_EQ(Names(KVUtilityMP::HandOrder(suit)), "11D 9D 14D 10D 13D 12D 8D 7D");
}

TEST(KVUtilityMPTest, SortIsStableAndLeavesPlaceholdersOut) {
    EXPECT_TRUE(KVUtilityMP::QuickSort({}, "VALUE").empty());
    const CardList one = {MakeCard(9, S::CLUB)};
    EXPECT_EQ(KVUtilityMP::QuickSort(one, "POINT"), one);

    // Equal keys keep their relative order, whichever key sorts.
    const CardList equal = {MakeCard(12, S::CLUB), MakeCard(8, S::HEART), MakeCard(12, S::SPADE),
                            MakeCard(7, S::DIAMOND), MakeCard(13, S::HEART)};
    // All five cards score 0, so a sort by point must not move any of them.
    EXPECT_EQ(KVUtilityMP::QuickSort(equal, "POINT"), equal);
    const CardList byValue = KVUtilityMP::QuickSort(equal, "VALUE");
    EXPECT_EQ(Names(byValue), "13H 12C 12S 8H 7D");
    // The references themselves match: sorting reorders the same cards and does not copy them, and
    // the two twelves keep their input order.
    EXPECT_EQ(byValue[1], equal[0]);
    EXPECT_EQ(byValue[2], equal[2]);
    EXPECT_EQ(equal.size(), 5u);  // the input stays as it was

    // A value of 0 marks a placeholder, whether its suit is NONE or SEVENTH; both are left out of
    // the hand order.
    const CardList withPlaceholder = {MakeCard(0, S::NONE), MakeCard(9, S::HEART), MakeCard(0, S::SEVENTH)};
    EXPECT_EQ(Names(KVUtilityMP::HandOrder(withPlaceholder)), "9H");
}

TEST(KVUtilityMPTest, AddCardListOrder) {
    const CardList c = {MakeCard(7, S::CLUB)}, d = {MakeCard(8, S::DIAMOND)}, h = {MakeCard(9, S::HEART)},
                   s = {MakeCard(10, S::SPADE), MakeCard(7, S::SPADE)};
    // The arguments go clubs, diamonds, hearts, spades, but the result runs spades, diamonds,
    // clubs, hearts. Inside a suit nothing is sorted.
    EXPECT_EQ(Names(KVUtilityMP::AddCardList(c, d, h, s)), "10S 7S 8D 7C 9H");
}

TEST(RoundDataTest, FreshTrickIsEmpty) {
    auto round = NewRoundData();
    EXPECT_TRUE(round->playedCards.empty());
    // Indexing creates the list for key 2, as a new trick holds no entries.
    round->playedCards[2].push_back(MakeCard(11, S::SPADE));
    round->winnerPlayerIndex = 2;
    EXPECT_EQ(round->playedCards.at(2).front()->CardPoint, 3);
}

}  // namespace
}  // namespace KorvelMP
