/*
 * Writes a match state to JSON text, reads it back, and checks that nothing is lost and that bad
 * input is refused. One rich mid-deal state serves most tests; they edit its parsed tree or damage
 * its text before loading it. Cards are stored in one table and referred to by index, which is how
 * lists that share a card object still share it after loading. A failed load must give an error
 * and leave the target as it was. A deck order of the wrong length is the exception: it is dropped
 * and the rest is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "cardgame/rules/KorvelDeck.h"
#include "cardgame/rules/KorvelGameData.h"
#include "platform/json/Json.h"
#include "tests/cardgame/rules/CardCodes.h"

using namespace Korvel;
using cardcodes::Codes;
using ZUNDRA_KIT::CardType;
using Json = platform::json::Tree;

namespace {

// A classic match in its third deal, after the second card of the third trick: seat 1 bid 18 with a seventh
// card it still holds, the deck order of the deal is still kept, and the maps were filled out of seat order.
KorvelGameData MidDeal() {
    KorvelGameData data;
    const auto deck = KorvelDeck::MakeSortedDeck();
    int next = 0;
    // Hands out the next n cards of the sorted deck, so no card lands in two places. Two full
    // tricks take 8, the open trick 2 and the hands 6 + 6 + 5 + 5 = 22, which uses up all 32.
    auto take = [&](int n) {
        ZUNDRA_KIT::CardList cards(deck->begin() + next, deck->begin() + next + n);
        next += n;
        return cards;
    };
    for (int t = 0; t < 2; ++t) {
        auto trick = ZUNDRA_KIT::NewRoundData();
        // The seat order here is the play order, and the map must give it back unchanged after
        // loading.
        for (int seat : {2, 3, 0, 1}) trick->playedCards.Set(seat, take(1));
        trick->winnerPlayerIndex = 2 + t;
        data.PreviousRoundData().push_back(trick);
    }
    data.CurrentRoundData()->playedCards.Set(3, take(1));
    data.CurrentRoundData()->playedCards.Set(0, take(1));
    for (int seat : {2, 0, 1, 3}) data.NonPlayedCards().Set(seat, ZUNDRA_KIT::NewCardList(take(seat % 2 ? 5 : 6)));
    // This is the same object as the third card in seat 1's hand, not a copy, so the loading test
    // can check that the sharing survives.
    data.seventhCardOfPlayers.Set(1, std::static_pointer_cast<KorvelCard>(data.NonPlayedCards()[1]->at(2)));
    data.LastBuiltDeck = ZUNDRA_KIT::NewCardList(*deck);
    // The new list above copied the pointers, not the cards, so the flag also shows in
    // LastBuiltDeck and in the second trick, where this card was played.
    std::static_pointer_cast<KorvelCard>(deck->at(7))->playedAsTrump = true;

    for (int d = 0; d < 2; ++d) {
        auto game = std::make_shared<ZUNDRA_KIT::GameData>();
        // Team 1 goes in before team 0, so it is the first entry in the written map. The refusal
        // case that erases entry 0 relies on this.
        game->scoreOfAllPlayers.Set(1, -d);
        game->scoreOfAllPlayers.Set(0, d + 1);
        data.AllGameData().push_back(game);
    }
    // Just the last deal gets the extra data, so one file covers both the present and the absent
    // state of this optional field.
    data.AllGameData().back()->extraDataOfAllPlayers = ZUNDRA_KIT::OrderedMap<int, float>{{1, 2.5f}};
    for (int seat : {3, 1, 0, 2}) data.AllPlayerCallsInLastGame().Set(seat, seat == 1 ? 18 : 0);
    data.AllPlayerAvatarIndices() = {{0, 500}, {1, 3}, {2, 501}, {3, 7}};
    // A name with quotation marks and an empty name check that text is escaped on writing and
    // restored on reading.
    data.AllPlayerAvatarNames() = {{0, "You"}, {1, "Rana \"R\""}, {2, "Ito"}, {3, ""}};
    data.trumpCardType = KVCardType::SEVENTH;
    data.MarriageHolderIndex = 3;
    data.teamData.TopDownTeamData = {12, 1};
    data.teamData.LeftRightTeamData = {5, -1};
    data.gameChallanges = {true, false, false, false, -1, 1};
    data.notSafeCardType = {{2, CardType::HEART}, {0, CardType::NONE}};
    data.hasTrumpRevealed = true;
    data.topBidderIndex = 1;
    data.heighestBid = 18;
    data.lastDealerIndex = 1;
    data.gameID = "KV26122715401200";
    data.matchID = "devABCX1Y2Z3";
    return data;
}

// Lists the keys in the order the map yields them, so comparing the result checks insertion order
// as well as content.
std::vector<int> Seats(const auto& map) {
    std::vector<int> seats;
    for (const auto& [seat, value] : map) seats.push_back(seat);
    return seats;
}

TEST(SessionFile, RoundTripKeepsEveryFieldSharedCardsAndMapOrder) {
    const KorvelGameData saved = MidDeal();
    const std::string text = saved.Serialize();
    KorvelGameData loaded;
    std::string error;
    ASSERT_TRUE(loaded.Deserialize(text, error)) << error;
    // Equal text after a second write covers what the writer puts out, but not something it leaves
    // out; the checks below look at the loaded fields directly.
    EXPECT_EQ(loaded.Serialize(), text);

    EXPECT_EQ(Seats(loaded.NonPlayedCards()), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(Seats(loaded.AllPlayerCallsInLastGame()), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(Seats(loaded.PreviousRoundData()[0]->playedCards), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(Seats(loaded.CurrentRoundData()->playedCards), (std::vector<int>{3, 0}));
    // The saved state is const, so the cast is needed to call this accessor; the hand is just
    // read.
    EXPECT_EQ(Codes(*loaded.NonPlayedCards()[1]), Codes(*const_cast<KorvelGameData&>(saved).NonPlayedCards()[1]));
    EXPECT_EQ(loaded.PreviousRoundData()[1]->winnerPlayerIndex, 3);

    // One object per card: the seventh card is the card in the hand, the deck holds the same objects.
    EXPECT_EQ(loaded.seventhCardOfPlayers[1].get(), loaded.NonPlayedCards()[1]->at(2).get());
    // The first card taken from the deck was played by seat 2 in the first trick, so deck position
    // 0 and that play must be one object.
    EXPECT_EQ(loaded.LastBuiltDeck->at(0).get(), loaded.PreviousRoundData()[0]->playedCards[2].front().get());
    auto flagged = std::static_pointer_cast<KorvelCard>(loaded.LastBuiltDeck->at(7));
    EXPECT_TRUE(flagged->playedAsTrump);
    EXPECT_EQ(flagged->CardPoint, 1);  // the ace of clubs

    EXPECT_EQ(loaded.AllGameData().size(), 2u);
    // A missing optional must come back as missing, not as an empty map.
    EXPECT_FALSE(loaded.AllGameData()[0]->extraDataOfAllPlayers.has_value());
    // Get yields a pointer, so the fallback of 0 turns a lost entry into a failed comparison
    // rather than a null access.
    EXPECT_EQ(loaded.AllGameData()[1]->extraDataOfAllPlayers->Get(1)
                  ? *loaded.AllGameData()[1]->extraDataOfAllPlayers->Get(1)
                  : 0.f,
              2.5f);
    EXPECT_EQ(loaded.AllPlayerAvatarNames()[1], "Rana \"R\"");
    EXPECT_EQ(loaded.trumpCardType, KVCardType::SEVENTH);
    EXPECT_EQ(loaded.teamData, saved.teamData);
    EXPECT_EQ(loaded.gameChallanges, saved.gameChallanges);
    EXPECT_EQ(loaded.notSafeCardType, saved.notSafeCardType);
    EXPECT_EQ(loaded.GameId(), "KV26122715401200");
    EXPECT_EQ(loaded.matchID, saved.matchID);
}

TEST(SessionFile, FreshStateRoundTripsWithItsDefaults) {
    KorvelGameData fresh;
    KorvelGameData loaded;
    // A value other than the default shows that loading overwrites what the target held, since the
    // fresh state's 0 must replace it.
    loaded.heighestBid = 20;
    std::string error;
    ASSERT_TRUE(loaded.Deserialize(fresh.Serialize(), error)) << error;
    EXPECT_EQ(loaded.trumpCardType, KVCardType::NONE);
    EXPECT_EQ(loaded.MarriageHolderIndex, -1);
    EXPECT_EQ(loaded.topBidderIndex, -1);
    EXPECT_EQ(loaded.heighestBid, 0);
    EXPECT_FALSE(loaded.gameID.has_value());
    EXPECT_TRUE(loaded.LastBuiltDeck->empty());
    ASSERT_TRUE(loaded.CurrentRoundData());
    EXPECT_TRUE(loaded.CurrentRoundData()->playedCards.empty());
}

// Each case edits a valid file; every result must be refused and leave the target state untouched.
TEST(SessionFile, InconsistentFilesAreRefusedAndChangeNothing) {
    const std::string valid = MidDeal().Serialize();
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
    };
    // Each case makes one edit to a valid file, so the refusal can be put down to that edit. Seat
    // maps are written as pairs of seat and content: in NonPlayedCards, [1][1][0] is the second
    // entry's first card and [0][0] is the first entry's seat. The table has 32 cards, numbered 0
    // to 31, which makes 32 the first reference out of range.
    const Case cases[] = {
        {"wrong version", [](Json& j) { j["version"] = 2; }},
        {"version as text", [](Json& j) { j["version"] = "1"; }},
        {"value above the ace", [](Json& j) { j["cards"][0]["Value"] = 15; }},
        {"value below seven", [](Json& j) { j["cards"][0]["Value"] = 6; }},
        {"suit past spades", [](Json& j) { j["cards"][0]["CardType"] = 4; }},
        {"points not the value's", [](Json& j) { j["cards"][0]["CardPoint"] = 3; }},
        {"the same card twice", [](Json& j) { j["cards"][1] = j["cards"][0]; }},
        {"placeholder in a hand",
         [](Json& j) {
             // The record is a proper placeholder in itself; what is refused is finding one among
             // the cards of a hand.
             j["cards"][9] = Json{{"CardType", -1}, {"Value", 0}, {"CardPoint", 0}, {"playedAsTrump", false}};
         }},
        {"one card in two hands", [](Json& j) { j["NonPlayedCards"][1][1][0] = j["NonPlayedCards"][0][1][0]; }},
        {"a hand card also in a trick",
         [](Json& j) { j["NonPlayedCards"][0][1][0] = j["CurrentRoundData"]["playedCards"][0][1][0]; }},
        {"card reference past the table", [](Json& j) { j["NonPlayedCards"][0][1][0] = 32; }},
        {"negative card reference", [](Json& j) { j["LastBuiltDeck"][0] = -1; }},
        {"seat 4", [](Json& j) { j["NonPlayedCards"][0][0] = 4; }},
        {"seat repeated", [](Json& j) { j["AllPlayerCallsInLastGame"][1][0] = j["AllPlayerCallsInLastGame"][0][0]; }},
        {"trick winner 4", [](Json& j) { j["PreviousRoundData"][0]["winnerPlayerIndex"] = 4; }},
        {"two cards from one seat in a trick",
         [](Json& j) {
             // The second entry's card is added to the first entry's list, giving one seat two
             // cards in the same trick.
             j["CurrentRoundData"]["playedCards"][0][1].push_back(j["CurrentRoundData"]["playedCards"][1][1][0]);
         }},
        {"a deal's result without team 1", [](Json& j) { j["AllGameData"][0]["scoreOfAllPlayers"].erase(0); }},
        {"a team missing", [](Json& j) { j["teamData"].erase("LeftRightTeamData"); }},
        {"field missing", [](Json& j) { j.erase("heighestBid"); }},
        {"trump suit 5", [](Json& j) { j["trumpCardType"] = 5; }},
        {"deck holds a card twice", [](Json& j) { j["LastBuiltDeck"][1] = j["LastBuiltDeck"][0]; }},
        {"huge number", [](Json& j) { j["heighestBid"] = 1e30; }},
        {"not an object",
         [](Json& j) {
             j = Json::array({1, 2});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed again for each case, so that edits do not pile up.
        Json tree = platform::json::Parse(valid).Value();
        c.edit(tree);
        // The target starts with a full state, so a load that stops halfway would show up as a
        // difference in the text written before and after.
        KorvelGameData target = MidDeal();
        const std::string before = target.Serialize();
        std::string error;
        EXPECT_FALSE(target.Deserialize(platform::json::WriteCompact(tree), error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(target.Serialize(), before);
    }
}

// A deck order that is not a whole deck cannot be dealt again: the match is read without it.
TEST(SessionFile, ADeckOrderThatIsNotAWholeDeckIsIgnoredAndTheMatchIsRead) {
    const std::string valid = MidDeal().Serialize();
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
    };
    // Length is what counts here: the list with 99 and 100 is accepted and emptied although
    // neither reference exists. A list of the full 32 entries is checked closely instead, and a
    // negative or repeated reference in it makes the whole file fail.
    const Case cases[] = {
        {"31 cards", [](Json& j) { j["LastBuiltDeck"].erase(31); }},
        {"33 cards", [](Json& j) { j["LastBuiltDeck"].push_back(0); }},
        {"one card", [](Json& j) { j["LastBuiltDeck"] = Json::array({5}); }},
        {"a reference past the table",
         [](Json& j) {
             j["LastBuiltDeck"] = Json::array({99, 100});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json tree = platform::json::Parse(valid).Value();
        c.edit(tree);
        KorvelGameData loaded;
        std::string error;
        ASSERT_TRUE(loaded.Deserialize(platform::json::WriteCompact(tree), error)) << error;
        // The list must exist and be empty, so code that follows the pointer without a check still
        // works.
        EXPECT_TRUE(loaded.LastBuiltDeck && loaded.LastBuiltDeck->empty());
        EXPECT_EQ(loaded.AllGameData().size(), 2u);
        EXPECT_EQ(loaded.GameId(), "KV26122715401200");
        EXPECT_EQ(Seats(loaded.NonPlayedCards()), (std::vector<int>{2, 0, 1, 3}));
    }
    Json notAList = platform::json::Parse(valid).Value();
    // Dropping applies to a list of the wrong length; a number in place of the list is an error in
    // the file, even when that number is 32.
    notAList["LastBuiltDeck"] = 32;
    KorvelGameData target;
    std::string error;
    EXPECT_FALSE(target.Deserialize(platform::json::WriteCompact(notAList), error)) << "a mistyped field";
}

// A seat that holds no seventh card may carry an empty entry in memory; the file it writes is still read.
TEST(SessionFile, ASeatWithoutASeventhCardWritesAFileItsReaderTakes) {
    KorvelGameData saved = MidDeal();
    // The empty entry for seat 3 is not restored on loading: the map comes back with seat 1 alone.
    saved.seventhCardOfPlayers.Set(3, nullptr);
    KorvelGameData loaded;
    std::string error;
    ASSERT_TRUE(loaded.Deserialize(saved.Serialize(), error)) << error;
    EXPECT_EQ(Seats(loaded.seventhCardOfPlayers), (std::vector<int>{1}));
}

TEST(SessionFile, TruncatedFilesAndRandomBytesAreRefused) {
    const std::string valid = MidDeal().Serialize();
    std::string error;
    // The step grows with the size of the text, which keeps this to about 300 prefixes for a long
    // file. The complete text is not among them, as the length stays below its size.
    for (std::size_t length = 0; length < valid.size(); length += 1 + valid.size() / 300) {
        KorvelGameData target;
        EXPECT_FALSE(target.Deserialize(valid.substr(0, length), error)) << length;
    }
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        // Lengths run from 1 to 400; the empty input is already covered by the prefix of length 0
        // above.
        std::string bytes(1 + random() % 400, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        KorvelGameData target;
        EXPECT_FALSE(target.Deserialize(bytes, error));
    }
    // Single flipped bytes may still form a valid state; they must never crash or half-load.
    for (int i = 0; i < 500; ++i) {
        std::string flipped = valid;
        flipped[random() % flipped.size()] = static_cast<char>(random());
        KorvelGameData target;
        // Either outcome is allowed for a changed byte, but a state that was accepted must write a
        // file that its own reader accepts again.
        if (target.Deserialize(flipped, error)) {
            KorvelGameData again;
            EXPECT_TRUE(again.Deserialize(target.Serialize(), error)) << error;
        }
    }
}

}  // namespace
