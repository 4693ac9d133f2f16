// Server messages read from their own keys and from the second keys that the server's constructor parameter
// names give; records read missing or null members as empty.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/SerDe.h"
#include "gameserver/messages/ServerMessages.h"

namespace {

using namespace mg::common;
using mg::sdk::SerDe;

// Feeds hand-written JSON frames to SerDe and checks the typed messages that come back, member by
// member. This helper gives a frame a SerDe of its own, casts the result to the type the test
// names and returns it, so the tests that use it start from a typed pointer. The table of second
// keys and the round trip call SerDe directly, because they look at messages through their base
// class or need the written text as well. No state is shared between the tests.
template <class T>
std::shared_ptr<T> Read(const std::string& frame) {
    SerDe serDe("korvel.messages");
    // The cast yields null when the frame became another type. Otherwise the result shares
    // ownership of the message, so it stays valid after this SerDe is gone.
    auto message = std::dynamic_pointer_cast<T>(serDe.Deserialize(frame));
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns one. The frame's text is printed with the failure.
    EXPECT_TRUE(message) << frame;
    return message;
}

// Each second key alone fills its member; with the member's own key present too, the own key wins.
TEST(ServerMessages, SecondKeysFillTheirMemberAndTheOwnKeyWins) {
    struct Case {
        const char* type;
        const char* secondKey;
        const char* ownKey;
        // Reads the member back as text, so that one table can hold string and integer members
        // alike.
        std::function<std::string(const Message&)> member;
    };
    // Gives every row the same shape: the row's reader is copied into a new callable, which the
    // std::function in Case then stores. The readers cast to a reference, so a frame that became
    // the wrong type throws std::bad_cast.
    auto text = [](auto field) { return [field](const Message& m) { return field(m); }; };
    // The pairs belong to one message type and may run in opposite directions. In SWinnerDec the
    // key northTeamPoints is the second key of northTeamScore, while in SGameScores northTeamScore
    // is the second key of northTeamPoints. A new row therefore has to be checked against its own
    // type only.
    const Case cases[] = {
        {"SStartMatch", "dealerIndex", "dealerGlobalIndex",
         text([](const Message& m) { return std::to_string(dynamic_cast<const SStartMatch&>(m).dealerGlobalIndex); })},
        {"SBidWinnerAck", "winnerPlayerPid", "winnerPid",
         text([](const Message& m) { return dynamic_cast<const SBidWinnerAck&>(m).winnerPid; })},
        {"SBidWinnerAck", "bidValue", "winnerBidValue",
         text([](const Message& m) { return std::to_string(dynamic_cast<const SBidWinnerAck&>(m).winnerBidValue); })},
        {"STrumpAck", "bidWinnerPID", "playerPid",
         text([](const Message& m) { return dynamic_cast<const STrumpAck&>(m).playerPid; })},
        {"STrumpAck", "trumpCardType", "trumpSelected",
         text([](const Message& m) { return dynamic_cast<const STrumpAck&>(m).trumpSelected; })},
        {"SDeclareChallenge", "challengePid", "pid",
         text([](const Message& m) { return dynamic_cast<const SDeclareChallenge&>(m).pid; })},
        {"SSingleHandLost", "msg", "dismissalMsg",
         text([](const Message& m) { return dynamic_cast<const SSingleHandLost&>(m).dismissalMsg; })},
        {"SGameDismiss", "msg", "dismissalMsg",
         text([](const Message& m) { return dynamic_cast<const SGameDismiss&>(m).dismissalMsg; })},
        {"SWinnerDec", "northTeamPoints", "northTeamScore",
         text([](const Message& m) { return std::to_string(dynamic_cast<const SWinnerDec&>(m).northTeamScore); })},
        {"SWinnerDec", "southTeamPoints", "southTeamScore",
         text([](const Message& m) { return std::to_string(dynamic_cast<const SWinnerDec&>(m).southTeamScore); })},
        {"SGameScores", "northTeamScore", "northTeamPoints",
         text([](const Message& m) { return std::to_string(dynamic_cast<const SGameScores&>(m).northTeamPoints); })},
        {"SGameScores", "southTeamScore", "southTeamPoints",
         text([](const Message& m) { return std::to_string(dynamic_cast<const SGameScores&>(m).southTeamPoints); })},
        {"SFinalScore", "northTeamScore", "topDownTeamPoints",
         text([](const Message& m) { return std::to_string(dynamic_cast<const SFinalScore&>(m).topDownTeamPoints); })},
        {"SFinalScore", "southTeamScore", "leftRightTeamPoints", text([](const Message& m) {
             return std::to_string(dynamic_cast<const SFinalScore&>(m).leftRightTeamPoints);
         })},
    };
    for (const auto& c : cases) {
        // Names the row in any failure below, for example "STrumpAck.playerPid / bidWinnerPID".
        SCOPED_TRACE(std::string(c.type) + "." + c.ownKey + " / " + c.secondKey);
        SerDe serDe;
        // The object is left open after a trailing comma; each frame below adds its keys and the
        // closing brace. The bidValue row first becomes
        // {"type":"SBidWinnerAck","roomId":"r1","bidValue":"7"}.
        const std::string head = std::string(R"({"type":")") + c.type + R"(","roomId":"r1",)";
        // The value is sent as a quoted string in every row, so the integer members also have to
        // accept digits inside a string: "7" is read as 7 and printed as "7" again.
        auto alone = serDe.Deserialize(head + "\"" + c.secondKey + "\":\"7\"}");
        EXPECT_EQ(c.member(*alone), "7");
        // The two keys carry different values, 7 and 9, so the result shows which one was used.
        // The frame is then repeated with the keys swapped, because the own key must win by its
        // name and not by coming last.
        auto bothOwnLast = serDe.Deserialize(head + "\"" + c.secondKey + "\":\"7\",\"" + c.ownKey + "\":\"9\"}");
        EXPECT_EQ(c.member(*bothOwnLast), "9");
        auto bothOwnFirst = serDe.Deserialize(head + "\"" + c.ownKey + "\":\"9\",\"" + c.secondKey + "\":\"7\"}");
        EXPECT_EQ(c.member(*bothOwnFirst), "9");
        // Reading through a second key must leave the common members alone. The cast in the next
        // check also requires every type in the table to derive from ServerRoomMessage.
        EXPECT_EQ(alone->type, c.type);
        EXPECT_EQ(dynamic_cast<const ServerRoomMessage&>(*alone).roomId, "r1");
    }
}

// Both frames carry northTeamPoints. For the trick it ends up in northTeamScore, for the deal in
// the member of the same name, so a key table shared by all message types would break one of the
// two.
TEST(ServerMessages, TheTrickAndTheDealMapTheSameKeyToDifferentMembers) {
    auto trick =
        Read<SWinnerDec>(R"({"type":"SWinnerDec","northTeamPoints":30,"winnerCard":{"cardType":"SPADE","value":11},)"
                         R"("roundCards":[{"pid":"p1","card":{"cardType":"SPADE","value":11},"playedAsTrump":true}]})");
    auto deal = Read<SGameScores>(R"({"type":"SGameScores","northTeamPoints":3})");
    EXPECT_EQ(trick->northTeamScore, 30);
    // The key in the frame is winnerCard, while the member is winningCard. The ASSERT ends the
    // test on null before the next line dereferences it.
    ASSERT_TRUE(trick->winningCard);
    EXPECT_EQ(trick->winningCard->value, 11);
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(trick->roundCards.size(), 1u);
    EXPECT_TRUE(trick->roundCards[0].playedAsTrump);
    EXPECT_EQ(deal->northTeamPoints, 3);
}

TEST(ServerMessages, ConnectionAndRoomMessagesReadTheirMembers) {
    auto auth = Read<SAuthSuccess>(
        R"({"type":"SAuthSuccess","gameId":"korvel","pid":"p1","server_id":"s-2","authtoken":"tok","isReconnect":true,)"
        R"("playerInfo":{"pid":"p1","name":"Ana","mgChips":9000000000},"experimentVariantMap":{"a":2},)"
        R"("roomInfos":[{"modeId":"2","boot":[1,2],"roomCode":"default","labels":{"x":"y"}}],"cohortMap":{"c":"d"},)"
        R"("configs":{"any":[1,{"deep":null}]}})");
    EXPECT_EQ(auth->server_id, "s-2");
    EXPECT_TRUE(auth->isReconnect);
    ASSERT_TRUE(auth->playerInfo);
    // 9000000000 is above 2147483647, the largest 32-bit signed value, so the chips must be read
    // and kept in a wider integer.
    EXPECT_EQ(auth->playerInfo->mgChips, 9000000000);
    EXPECT_EQ(auth->experimentVariantMap.at("a"), 2);
    ASSERT_EQ(auth->roomInfos.size(), 1u);
    EXPECT_EQ(auth->roomInfos[0].boot, (std::vector<std::int32_t>{1, 2}));
    // configs has no fixed record type and is walked as plain JSON: "any" holds [1,{"deep":null}],
    // so index 1 is the inner object.
    EXPECT_EQ(auth->configs["any"][1]["deep"], nullptr);

    auto reject = Read<SBetReject>(R"({"type":"SBetReject","pid":"p1","betAmt":500,"errorCode":-3,"errMsg":"gone"})");
    // The predicates turn the error code into a named reason. With -3 the first must hold and the
    // other must not.
    EXPECT_TRUE(reject->isError_ReMatchRoomNotAvailable());
    EXPECT_FALSE(reject->isError_InsufficientChips());
    auto accept = Read<SBetAccept>(R"({"type":"SBetAccept","betAmt":500,"currentAmoutInHand":1500})");
    // The key in the frame and the member share this spelling, so changing one without the other
    // would lose the value.
    EXPECT_EQ(accept->currentAmoutInHand, 1500);

    auto rematch =
        Read<SRematchRequestMg>(R"({"type":"SRematchRequestMg","pid":"p1","oldRoomId":"a","newRoomId":"b"})");
    EXPECT_EQ(rematch->newRoomId, "b");
    auto generic = Read<SGenericMessageReq>(R"({"type":"SGenericMessageReq","pid":"p1","msg":"m","opts":{"k":"v"}})");
    // The frame has no gameId, and that reads as an unset optional, which a caller can tell from
    // an empty text.
    EXPECT_EQ(generic->gameId, std::nullopt);
    // Only the type is checked here: Read itself fails if the frame does not become an
    // SUnSupportedClient.
    Read<SUnSupportedClient>(R"({"type":"SUnSupportedClient","pid":"p1","forceReloadUrl":"u"})");

    // The second position has an explicit null player and neither pos nor winnings. It must still
    // count as an entry, so that the list keeps its length of 2.
    auto end = Read<SGameEndMg>(
        R"({"type":"SGameEndMg","roomId":"r","result":{"playerPositions":[{"pos":1,"player":{"pid":"p1"},"winnings":-5},)"
        R"({"player":null}]}})");
    ASSERT_TRUE(end->result);
    ASSERT_EQ(end->result->playerPositions.size(), 2u);
    EXPECT_EQ(end->result->playerPositions[0].winnings, -5);
    EXPECT_FALSE(end->result->playerPositions[1].player);
}

// The first frame leaves the members out and the second writes them as null. One set of checks
// runs over both, since the two forms must give the same result.
TEST(ServerMessages, RecordsReadMissingAndNullMembersAsEmpty) {
    const std::string frames[] = {
        R"({"type":"SJoinRoomAckMg","playerDisplayInfo":[{}],"roomInfo":{}})",
        R"({"type":"SJoinRoomAckMg","playerDisplayInfo":[{"pid":null,"name":null,"mgChips":null,"gameData":null}],)"
        R"("roomInfo":{"modeId":null,"boot":null,"reward_mx":null,"bucketId":null,"roomCode":null,"labels":null},)"
        R"("pid":null,"timeRemaining":null,"isSelf":null,"avTalkKeys":null,"gameData":null})",
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame);
        auto ack = Read<SJoinRoomAckMg>(frame);
        // An empty record in the list still makes an element, so {} gives one player with default
        // members and not an empty list.
        ASSERT_EQ(ack->playerDisplayInfo.size(), 1u);
        const PlayerDisplayInfo& player = ack->playerDisplayInfo[0];
        EXPECT_EQ(player.pid, "");
        EXPECT_EQ(player.mgChips, 0);
        EXPECT_TRUE(player.gameData.empty());
        // An empty object still creates the nested record. A nested record that is absent stays
        // null, as playerDetails shows below.
        ASSERT_TRUE(ack->roomInfo);
        EXPECT_TRUE(ack->roomInfo->boot.empty());
        EXPECT_TRUE(ack->roomInfo->labels.empty());
        EXPECT_EQ(ack->roomInfo->bucketId, 0);
        EXPECT_FALSE(ack->isSelf);
        EXPECT_TRUE(ack->avTalkKeys.empty());
    }
    // Each entry lacks what the other has: the first has a pid and no details, the second has
    // details and no pid.
    auto looks = Read<SPlayerInfo>(
        R"({"type":"SPlayerInfo","playersInfo":[{"pid":"a"},{"playerDetails":{"avatarIndex":501}}]})");
    ASSERT_EQ(looks->playersInfo.size(), 2u);
    EXPECT_FALSE(looks->playersInfo[0].playerDetails);
    EXPECT_EQ(looks->playersInfo[1].playerDetails->avatarIndex, 501);
    // A record given in part keeps the default for the rest: avatarIndex is read as 501 while
    // frameIndex stays 0.
    EXPECT_EQ(looks->playersInfo[1].playerDetails->frameIndex, 0);
}

TEST(ServerMessages, TheTurnCarriesTheTableAndTheHand) {
    auto turn = Read<STurnInformation>(
        R"({"type":"STurnInformation","roomId":"r","nextPlayerPid":"p2","highestBid":24,"bidWinnerPid":"p1",)"
        R"("cardsOnTable":[{"cardType":"CLUB","value":7}],"playedCardPIDs":["p1"],"cardCountInHand":[7,8,8,8],)"
        R"("cardsInHand":[],"canRevealTrump":true,"isTrumpRevealed":false,"isSeventhCardTrump":true,)"
        R"("seventhCard":{"cardType":"HEART","value":13},"canSkip":false})");
    // The order of the list is kept, as the seat with 7 comes first. The counts add up to 31, and
    // the one card on the table makes 32.
    EXPECT_EQ(turn->cardCountInHand, (std::vector<std::int32_t>{7, 8, 8, 8}));
    EXPECT_TRUE(turn->canRevealTrump);
    EXPECT_EQ(turn->seventhCard->cardType, "HEART");
    EXPECT_EQ(turn->cardsOnTable[0].value, 7);
}

TEST(ServerMessages, TheSnapshotReadsEveryMemberByItsOwnName) {
    auto snapshot = Read<SKorvelReconnectMg>(
        R"({"type":"SKorvelReconnectMg","roomId":"r","srcPid":"p1","roomExpired":false,"winnerBidPid":"p3",)"
        R"("winnerBidAmt":"24","cardsOnTable":[],"dealerPID":"p4","playedCardPIDs":[],"cardCountInHand":[8,8,8,8],)"
        R"("playerCardDeck":[{"cardType":"SPADE","value":14}],"playerTurnPid":"p1","trumpCardType":"SEVENTH",)"
        R"("sounthTeamPoints":12,"northTeamPoints":4,"northTeamScore":-6,"southTeamScore":2,"challengeType":3,)"
        R"("marriageCarrierPID":"p2","playerInfos":[{"pid":"p1"}],"isSeventhCardTrump":true,)"
        R"("seventhCard":{"cardType":"DIAMOND","value":10}})");
    EXPECT_EQ(snapshot->srcPid, "p1");
    // The winning bid is text in this message, although highestBid in STurnInformation is a
    // number.
    EXPECT_EQ(snapshot->winnerBidAmt, "24");
    // The key is spelled this way in the frame too, unlike southTeamScore beside it, so member and
    // key have to change together.
    EXPECT_EQ(snapshot->sounthTeamPoints, 12);
    // Points and scores arrive side by side here, 4 and -6 for north, so neither key may stand in
    // for the other as it does in SGameScores.
    EXPECT_EQ(snapshot->northTeamScore, -6);
    EXPECT_EQ(snapshot->playerCardDeck.size(), 1u);
    EXPECT_EQ(snapshot->seventhCard->value, 10);
    // The same member also accepts a JSON number: 24 without quotes becomes the text "24".
    auto asNumber = Read<SKorvelReconnectMg>(R"({"type":"SKorvelReconnectMg","winnerBidAmt":24,"roomExpired":true})");
    EXPECT_EQ(asNumber->winnerBidAmt, "24");
    EXPECT_TRUE(asNumber->roomExpired);
    // The snapshot is also an SReconnectMg, so code that holds the base pointer can receive it.
    EXPECT_NE(dynamic_cast<SReconnectMg*>(asNumber.get()), nullptr);
}

TEST(ServerMessages, WrittenByTheServerTheyReadBackAlike) {
    SerDe serDe;
    SKorvelReconnectMg snapshot("korvel", "r1");
    snapshot.winnerBidAmt = "21";
    snapshot.playerCardDeck = {ICard{"CLUB", 8}};
    const std::string frame = serDe.Serialize(snapshot);
    // The bid is written with quotes, as text. The two checks after it show that an empty list is
    // written as [] and an unset card as null; neither key is dropped from the frame.
    EXPECT_NE(frame.find(R"("winnerBidAmt":"21")"), std::string::npos);
    EXPECT_NE(frame.find(R"("cardsOnTable":[])"), std::string::npos);
    EXPECT_NE(frame.find(R"("seventhCard":null)"), std::string::npos);
    auto back = std::dynamic_pointer_cast<SKorvelReconnectMg>(serDe.Deserialize(frame));
    ASSERT_TRUE(back);
    // The room id given as the constructor's second argument survives the round trip.
    EXPECT_EQ(back->roomId, "r1");
    EXPECT_EQ(back->playerCardDeck[0].value, 8);
    // seq is the exception to reading back alike: the message read has a different one, so it
    // cannot be used to match a message with its copy.
    EXPECT_NE(back->seq, snapshot.seq);
}

}  // namespace
