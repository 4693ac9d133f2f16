// Runs the korvel executable headless on the offline table and plays a whole match of each mode as the device player
// through its automation input: every answer is a tap on the table's own buttons and cards, chosen from the UI
// tree the executable dumps.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/TableAutomation.h"
#include "tests/support/EngineFixture.h"

namespace {

using korvel::e2e::Look;
using korvel::e2e::NextTap;
using korvel::e2e::Screen;
using korvel::e2e::Shows;
using korvel::e2e::Table;

struct Mode {
    const char* name;
    const char* card;  // the button of the card before the first deal's play, none in the classic mode
    bool bidding;      // the lucky round is one arranged deal without bids
};

struct Played {
    std::string result, score;
    std::map<std::string, std::string> board;  // every text of the final board
    long long frames = -1;                     // the frame of the last answer
    std::set<std::string> seen;                // the panels whose buttons were tapped
    int cardsTapped = 0;
    std::vector<std::string> advertTexts;  // the placement each advert named
    int status = -1;
};

// The player passes every bid, names spades when asked, takes every card and window in turn and plays the cards of
// its hand in a round; the bots' turns are waited out a second at a time.
Played PlayMatch(const Mode& mode, int seed) {
    korvel::test::TempDir dir;
    Table table(dir, mode.name, seed);
    Played p;
    if (!table.ok()) return p;
    // The close button of an advert between deals comes first: the match waits under it.
    std::vector<std::string> buttons = {"AdOverlay/Advert/Close", "TableOverlay/KorvelDRSS/ContinueBtn",
                                        "TableOverlay/BidPanel/Window/Pass", "TableOverlay/TrumpPanel/Window/SPADE",
                                        "TableOverlay/KorvelNewCommonPanel/PassButton"};
    if (*mode.card) buttons.insert(buttons.begin(), std::string("TableOverlay/") + mode.card);
    int cardTurn = 0;
    for (int step = 0; step < 12000; ++step) {
        if (Shows(table, "TableOverlay/KVFinalScoreBoard/Window/ClientTeamScore")) {
            const Screen screen = Look(table);
            p.result = screen.Text("TableOverlay/KVFinalScoreBoard/Window/Winner/Status");
            p.score = screen.Text("TableOverlay/KVFinalScoreBoard/Window/ClientTeamScore");
            for (const auto& [path, text] : screen.texts)
                if (path.rfind("TableOverlay/KVFinalScoreBoard/", 0) == 0) p.board[path] = text;
            break;
        }
        const std::string tap = NextTap(table, buttons, cardTurn);
        if (tap.ends_with("/Front/Text0")) ++p.cardsTapped;
        if (tap.empty()) {  // the bots' turns: look again a second later
            table.Send("wait 1");
            continue;
        }
        if (tap == "AdOverlay/Advert/Close") {
            // While it shows, the table below takes no touch.
            const Screen screen = Look(table);
            p.advertTexts.push_back(screen.Text("AdOverlay/Advert/Placement"));
        }
        p.seen.insert(tap.substr(0, tap.find('/', tap.find('/') + 1)));
        const nlohmann::json answer = table.Send("tap \"" + tap + "\"");
        EXPECT_TRUE(answer.is_object()) << tap;
        // A banner or prompt may close between the look and the tap.
        const bool closedMeanwhile = answer.value("error", std::string()).find("inactive") != std::string::npos;
        EXPECT_TRUE(answer.value("ok", false) || closedMeanwhile) << tap << ": " << answer.dump();
        table.Send("wait 0.3");
    }
    p.frames = table.Send("dump").value("frame", -1LL);
    p.status = table.Quit();
    return p;
}

class OfflineMatchEndToEnd : public ::testing::TestWithParam<Mode> {};

TEST_P(OfflineMatchEndToEnd, APlayerPassesEveryBidAndPlaysAWholeMatchToTheFinalBoard) {
    const Mode mode = GetParam();
    const Played p = PlayMatch(mode, 7);
    ASSERT_FALSE(p.result.empty()) << "no final board";
    EXPECT_TRUE(p.result == "YOU WIN" || p.result == "OPPONENTS WIN") << p.result;
    EXPECT_EQ(p.score.rfind("Your Team Point : ", 0), 0u) << p.score;
    if (*mode.card) {
        const std::string card = std::string("TableOverlay/") + mode.card;
        EXPECT_TRUE(p.seen.count(card.substr(0, card.find('/', card.find('/') + 1)))) << "the card before the match";
    }
    EXPECT_EQ(p.seen.count("TableOverlay/BidPanel") > 0, mode.bidding) << "the player was asked to bid";
    EXPECT_GE(p.cardsTapped, 8) << "the player played cards";
    EXPECT_EQ(p.status, 0);
}

// Every third deal of a first match ends with an interstitial: it covers the table until the player closes it,
// and the match goes on to its end.
TEST(OfflineAdvertEndToEnd, AnInterstitialBetweenDealsCoversTheTableUntilItIsClosed) {
    const Played p = PlayMatch(Mode{"CLASSIC", "", true}, 7);
    ASSERT_FALSE(p.result.empty()) << "no final board";
    EXPECT_TRUE(p.seen.count("AdOverlay/Advert")) << "no advert was closed between deals";
    EXPECT_GE(p.advertTexts.size(), 1u);
    for (const auto& text : p.advertTexts) EXPECT_EQ(text, "After_Match_Offline_CLASSIC") << "the placement shown";
    EXPECT_EQ(p.status, 0);
}

// The game advances only while a command runs, so the driver's own pace changes nothing.
TEST(OfflineMatchLockstep, TheSameSeedAndCommandsGiveTheSameMatchEveryRun) {
    const Mode classic{"CLASSIC", "", true};
    const Played first = PlayMatch(classic, 21);
    const Played second = PlayMatch(classic, 21);
    ASSERT_FALSE(first.result.empty()) << "no final board";
    EXPECT_EQ(second.board, first.board);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_GT(first.frames, 0);
    EXPECT_EQ(second.cardsTapped, first.cardsTapped);
}

// The player bids the lowest bid offered until a deal is theirs, then names the trump on the trump panel and peeks
// at the hidden trump with the eye button.
TEST(OfflineTrumpChoiceEndToEnd, ThePlayerWinsTheBiddingChoosesTheTrumpAndPeeksAtIt) {
    korvel::test::TempDir dir;
    Table table(dir, "MINI", 7);
    ASSERT_TRUE(table.ok());
    const std::vector<std::string> always = {"AdOverlay/Advert/Close", "TableOverlay/RulesMini/Window/Close",
                                             "TableOverlay/KorvelDRSS/ContinueBtn",
                                             "TableOverlay/KorvelNewCommonPanel/PassButton"};
    bool chose = false, peeked = false;
    int cardTurn = 0;
    for (int step = 0; step < 6000 && !peeked; ++step) {
        const Screen screen = Look(table);
        if (screen.Has("TableOverlay/KVFinalScoreBoard/Window/ClientTeamScore")) break;
        std::string tap;
        if (screen.Has("TableOverlay/TrumpPanel/Window/HEART")) {
            tap = "TableOverlay/TrumpPanel/Window/HEART";
            chose = true;
        } else if (chose && screen.Pressable("KorvelTable/Eye")) {
            tap = "KorvelTable/Eye";
            peeked = true;
        }
        for (int bid = 16; tap.empty() && bid <= 28 && screen.Has("TableOverlay/BidPanel/Window/Pass"); ++bid)
            if (screen.Pressable("TableOverlay/BidPanel/Window/Bid" + std::to_string(bid)))
                tap = "TableOverlay/BidPanel/Window/Bid" + std::to_string(bid);
        for (const auto& button : always)
            if (tap.empty() && screen.Has(button)) tap = button;
        if (tap.empty() && screen.Has("KorvelTable/TurnIndicator") && !screen.hand.empty())
            tap = screen.Has("KorvelTable/TrumpButton") ? "KorvelTable/TrumpButton"
                                                        : screen.hand[cardTurn++ % screen.hand.size()] + "/Front/Text0";
        if (tap.empty()) {
            table.Send("wait 0.5");
            continue;
        }
        table.Send("tap \"" + tap + "\"");
        table.Send("wait 0.3");
    }
    ASSERT_TRUE(chose) << "the player never won a bidding";
    EXPECT_TRUE(peeked) << "the bidder's eye button never came";
    if (peeked) {
        const Screen during = Look(table);
        // The token is a two of the trump: the peek turns its face up.
        const std::string token = "KorvelTable/TrumpSlot/Card HEART 2";
        EXPECT_TRUE(during.Has(token)) << "the token shows the chosen suit";
        EXPECT_GT(during.Width(token + "/Front"), 0) << "its face shows";
        EXPECT_EQ(during.Width(token + "/Back"), 0);
        EXPECT_FALSE(during.Has("KorvelTable/Eye")) << "hidden while peeking";
    }
    EXPECT_EQ(table.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, OfflineMatchEndToEnd,
                         ::testing::Values(Mode{"CLASSIC", "", true}, Mode{"MINI", "RulesMini/Window/Close", true},
                                           Mode{"PLUS", "RulesPlus/Window/Close", true},
                                           Mode{"LUCKY_ROUND", "LuckyRoundInfoPanel/Window/PlayBtn", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
