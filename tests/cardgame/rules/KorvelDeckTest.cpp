/*
 * Builds a 32-card deck and a small list deck, cuts or shuffles them, and compares the results as
 * card codes. A stored preference separates the sorted build from the fixed orders of the first
 * deal. Seeding the random source makes the draws repeatable, which lets one test replay the
 * deck's cuts by hand. The view hook and the frame pacing are static state, so the fixture puts
 * both back after each test.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

#include "app/util/GameRandom.h"
#include "cardgame/rules/KorvelDeck.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/FramePacing.h"
#include "tests/cardgame/rules/CardCodes.h"
#include "tests/support/EngineFixture.h"

using namespace Korvel;
using cardcodes::Codes;

namespace {

// Build order: clubs, diamonds, hearts, spades, with values rising from seven to ace inside each
// suit.
const char* kSorted =
    "C7 C8 C9 C10 CJ CQ CK CA D7 D8 D9 D10 DJ DQ DK DA H7 H8 H9 H10 HJ HQ HK HA S7 S8 S9 S10 SJ SQ SK SA";
// The second order is the first with HA and HK exchanged; the third is the first with H10 and H7
// exchanged. A changed entry must still leave 32 different cards, since the test compares them
// with the sorted deck.
const char* kFixed[3] = {
    "SJ S9 CA S10 C7 DK SK SQ C9 C10 SA CK DJ D9 S8 S7 HJ H9 HA H10 H8 CQ C8 DA HK HQ H7 CJ DQ D10 D8 D7",
    "SJ S9 CA S10 C7 DK SK SQ C9 C10 SA CK DJ D9 S8 S7 HJ H9 HK H10 H8 CQ C8 DA HA HQ H7 CJ DQ D10 D8 D7",
    "SJ S9 CA S10 C7 DK SK SQ C9 C10 SA CK DJ D9 S8 S7 HJ H9 HA H7 H8 CQ C8 DA HK HQ H10 CJ DQ D10 D8 D7",
};

// A multiset keeps duplicates, so a deck that lost one card and doubled another does not compare
// equal.
std::multiset<std::string> CodeSet(const ZUNDRA_KIT::CardList& cards) {
    std::multiset<std::string> set;
    for (const auto& c : cards) set.insert(Codes({c}));
    return set;
}

// A suit is worth 7: jack 3, nine 2, ace 1, ten 1. Four suits give the 28 the tests expect.
int TotalPoints(const ZUNDRA_KIT::CardList& cards) {
    return std::accumulate(cards.begin(), cards.end(), 0, [](int sum, const auto& c) { return sum + PointsOf(*c); });
}

class KorvelDeckTest : public korvel::test::EngineFixture {
protected:
    // The hook may hold a lambda that refers to a finished test's locals, so it must not outlive
    // that test.
    void TearDown() override {
        KorvelDeck::buildCardViews = nullptr;
        engine::FramePacing::Reset();
        EngineFixture::TearDown();
    }
    KorvelDeck* MakeDeck() { return engine::GameObject::Create("Deck")->AddComponent<KorvelDeck>(); }
};

TEST_F(KorvelDeckTest, AfterTheSpecialMatchTheDeckIsBuiltSortedWith28Points) {
    engine::PlayerPrefs::SetInt("isPlayedSpecialMatch", 1);
    auto* deck = MakeDeck();
    deck->Init();
    EXPECT_EQ(Codes(*deck->Cards()), kSorted);
    EXPECT_EQ(TotalPoints(*deck->Cards()), 28);
}

TEST_F(KorvelDeckTest, TheFirstDealComesInOneOfTheThreeFixedOrders) {
    std::set<std::string> seen;
    // Thirty seeds give each of the three orders a chance to turn up; the size check at the end
    // fails if one is missing.
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
        GameRandom::Seed(seed);
        auto* deck = MakeDeck();
        deck->Init();
        const std::string order = Codes(*deck->Cards());
        EXPECT_TRUE(order == kFixed[0] || order == kFixed[1] || order == kFixed[2]) << order;
        EXPECT_EQ(CodeSet(*deck->Cards()), CodeSet(cardcodes::Cards(kSorted)));
        EXPECT_EQ(TotalPoints(*deck->Cards()), 28);
        seen.insert(order);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(KorvelDeckTest, CardViewsAreBuiltWithRelaxedPacingThenPacingIsRestored) {
    int built = 0;
    std::function<void()> finish;
    // The hook keeps the completion callback instead of calling it, which holds the deck in the
    // relaxed state long enough to check it.
    KorvelDeck::buildCardViews = [&](const ZUNDRA_KIT::CardList& cards, std::function<void()> done) {
        built = static_cast<int>(cards.size());
        finish = std::move(done);
    };
    auto* deck = MakeDeck();
    deck->Init();
    EXPECT_EQ(built, 32);
    EXPECT_EQ(engine::FramePacing::vSyncCount, 0);
    EXPECT_EQ(engine::FramePacing::renderFrameInterval, 10);
    ASSERT_TRUE(finish);
    finish();
    EXPECT_EQ(engine::FramePacing::vSyncCount, 1);
    EXPECT_EQ(engine::FramePacing::renderFrameInterval, 1);
}

TEST_F(KorvelDeckTest, StripCutKeepsTheCardsAndEachStripStartsNoLaterThan22) {
    engine::PlayerPrefs::SetInt("isPlayedSpecialMatch", 1);
    auto* deck = MakeDeck();
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        deck->Init();
        const ZUNDRA_KIT::CardList before = *deck->Cards();
        GameRandom::Seed(seed);
        deck->ShuffleCards();
        EXPECT_EQ(CodeSet(*deck->Cards()), CodeSet(before));
        // Replaying the same draws one cut at a time: every cut's strip is the nine cards from its start.
        GameRandom::Seed(seed);
        // The replay matches as long as ShuffleCards makes five draws from this same range and
        // nothing else draws in between.
        ZUNDRA_KIT::CardList replay = before;
        for (int cut = 0; cut < 5; ++cut) {
            // The upper bound is exclusive: 32 - 9 = 23, so the last start is 22 and that strip
            // covers positions 22 to 30.
            const int start = GameRandom::Range(0, 23);
            ASSERT_LE(start, 22);
            ZUNDRA_KIT::CardList strip(replay.begin() + start, replay.begin() + start + 9);
            replay.erase(replay.begin() + start, replay.begin() + start + 9);
            replay.insert(replay.begin(), strip.begin(), strip.end());
        }
        // The lists hold shared pointers, so this compares the card objects themselves, position
        // by position.
        EXPECT_EQ(*deck->Cards(), replay);
    }
}

// A deck with freely chosen content: set the codes, then call Init to build from them again.
class ListDeck final : public ZUNDRA_KIT::Deck {
public:
    ZUNDRA_KIT::SharedCardList Build() override { return ZUNDRA_KIT::NewCardList(cardcodes::Cards(codes)); }
    std::string codes;
};

TEST_F(KorvelDeckTest, BaseShuffleMovesEveryCardOneCardStaysTwoSwap) {
    auto* deck = engine::GameObject::Create("Deck")->AddComponent<ListDeck>();
    deck->codes = "SA";
    deck->Init();
    deck->ShuffleCards();
    EXPECT_EQ(Codes(*deck->Cards()), "SA");
    deck->codes = "SA HK";
    // With two cards the swap is the one order that moves both, so the result must be the same
    // whatever is drawn.
    for (int i = 0; i < 10; ++i) {
        deck->Init();
        deck->ShuffleCards();
        EXPECT_EQ(Codes(*deck->Cards()), "HK SA");
    }
    deck->codes = "C7 C8 C9 C10 CJ CQ";
    deck->Init();
    const auto before = *deck->Cards();
    deck->ShuffleCards();
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE((*deck->Cards())[i], before[i]);
    // Six cards have positions 0 to 5, so 6 is the first index refused and 5 the last accepted.
    EXPECT_THROW(deck->Swap(0, 6), std::out_of_range);
    deck->Swap(0, 5);
}

}  // namespace
