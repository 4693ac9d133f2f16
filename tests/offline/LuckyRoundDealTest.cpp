// The lucky round's arranged deal as a function of the deck's order and the random source.

#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "cardgame/rules/KorvelCard.h"
#include "offline/LuckyRoundDeal.h"
#include "tests/cardgame/rules/CardCodes.h"

namespace {

using Korvel::KVCardType;
using ZUNDRA_KIT::CardList;

// Builds the 32 cards suit by suit, from 7 to A. Seed 0 keeps that order; another seed shuffles
// with a generator of its own, so the deck's order does not use up numbers from the deal's random
// source.
CardList Deck(std::uint32_t shuffleSeed) {
    CardList deck;
    for (const char* suit : {"C", "D", "H", "S"})
        for (const char* rank : {"7", "8", "9", "10", "J", "Q", "K", "A"})
            deck.push_back(cardcodes::Card(std::string(suit) + rank));
    if (shuffleSeed) {
        std::mt19937 order(shuffleSeed);
        std::shuffle(deck.begin(), deck.end(), order);
    }
    return deck;
}

// A jack is recognised by its card value 11.
long JacksOf(const CardList& hand) {
    return std::count_if(hand.begin(), hand.end(), [](const auto& c) { return c->GetValue() == 11; });
}

TEST(LuckyRoundDeal, EveryDealGivesEightCardsEachAndNoHandAllFourJacks) {
    // Built order (a deck never shuffled) and shuffled decks, each with many random sources.
    for (std::uint32_t shuffled : {0u, 7u, 41u}) {
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE("deck " + std::to_string(shuffled) + " seed " + std::to_string(seed));
            std::mt19937 random(seed);
            const auto deal = Korvel::ArrangeLuckyRound(Deck(shuffled), random);
            // Four hands of eight make 32 cards. A card dealt twice would fold into one entry here
            // and leave the set smaller than 32.
            std::set<std::string> all;
            for (const CardList* hand : {&deal.client, &deal.partner, &deal.right, &deal.left}) {
                ASSERT_EQ(hand->size(), 8u);
                EXPECT_LT(JacksOf(*hand), 4);
                for (const auto& c : *hand) all.insert(cardcodes::Codes({c}));
            }
            EXPECT_EQ(all.size(), 32u);
            // This branch must come first: a single hand also has NONE as its trump and would
            // otherwise be checked as a plain no-trump deal.
            if (deal.singleHand) {
                EXPECT_EQ(deal.bid, 28);
                EXPECT_EQ(deal.trump, KVCardType::NONE);
                EXPECT_TRUE(deal.clientTeamPoints == 3 || deal.clientTeamPoints == 4);
                for (const auto& c : deal.client) EXPECT_GT(Korvel::PointsOf(*c), 0);
            } else if (deal.trump == KVCardType::NONE) {
                // The single-hand draw fell back to a plain no-trump deal.
                EXPECT_GE(deal.bid, 19);
                EXPECT_LE(deal.bid, 23);
                EXPECT_EQ(deal.clientTeamPoints, 5);
                EXPECT_FALSE(deal.doubled);
            } else {
                // The card's suit and the deal's trump are different enum types, so they are
                // compared by their numeric values.
                const auto trumps = std::count_if(deal.client.begin(), deal.client.end(), [&](const auto& c) {
                    return static_cast<int>(c->GetCardType()) == static_cast<int>(deal.trump);
                });
                EXPECT_GE(trumps, 4);
                // Together with the lower bound, a bid of 19 means exactly four trumps, while
                // other bids allow four to six.
                EXPECT_LE(trumps, deal.bid == 19 ? 4 : 6);
                EXPECT_EQ(deal.clientTeamPoints, deal.doubled ? 4 : 5);
            }
        }
    }
}

TEST(LuckyRoundDeal, TheSameDeckAndSeedGiveTheSameDeal) {
    struct Case {
        std::uint32_t deck, seed;
    };
    for (const Case c : {Case{0, 3}, Case{7, 11}, Case{41, 29}}) {
        // Each call advances the generator it is given, so the second deal needs its own generator
        // with the same seed.
        std::mt19937 first(c.seed), second(c.seed);
        const auto a = Korvel::ArrangeLuckyRound(Deck(c.deck), first);
        const auto b = Korvel::ArrangeLuckyRound(Deck(c.deck), second);
        EXPECT_EQ(cardcodes::Codes(a.client), cardcodes::Codes(b.client));
        EXPECT_EQ(cardcodes::Codes(a.partner), cardcodes::Codes(b.partner));
        EXPECT_EQ(cardcodes::Codes(a.right), cardcodes::Codes(b.right));
        EXPECT_EQ(cardcodes::Codes(a.left), cardcodes::Codes(b.left));
        EXPECT_EQ(a.bid, b.bid);
        EXPECT_EQ(a.trump, b.trump);
    }
}

}  // namespace
