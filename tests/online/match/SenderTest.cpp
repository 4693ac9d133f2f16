// The online table's sender against the scripted game server: every command's message with the identity values
// of that moment, "RoomNA" outside a room, one log line per kind; and the message builder's argument order.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gameserver/room/MessageTranslator.h"
#include "online/match/KorvelGameControllerMP.h"
#include "tests/gameserver/room/TableSessionFixture.h"

namespace {

using namespace mg::common;
using korvel::test::gameserver::ScriptedGameServer;
using platform::json::Tree;
using Sender = KorvelGameControllerMP;

// Sends the online table's commands through the sender singleton to a scripted server and compares
// what arrives with the pid, game id and room id in force at that moment. The command table pairs
// a callable with its expected fields and log text; SendAll walks it, once inside a room and once
// after a refused stake. Both runs share the live session, so Connect and the wait for the room's
// outcome come before the first command. The builder test needs no session and reads the messages'
// members directly.
class SenderTest : public korvel::test::TableSessionFixture {
protected:
    // The session connects and joins with the handler's room choice; the server acknowledges or refuses it.
    void Connect() {
        Korvel_MG::Get().ConnectIfNotConnected(-1);
        // The wait ends when the pid is known, which says nothing yet about the room; a test that
        // depends on the join's outcome waits for that itself.
        ASSERT_TRUE(Until([] { return Sender::GetPid() == "p1"; }));
    }
};

struct Command {
    const char* type;
    // Runs only when SendAll calls it, so anything it reads from the sender is read at send time
    // and not when the table is built.
    std::function<void()> send;
    // Compared key by key, so other members on the wire do not fail the row.
    Tree fields;      // the command's own values on the wire
    // Looked up as a substring, so the beginning of a longer log line is enough.
    const char* log;  // "[QZSDK/<tag>]: <text>"
    // These messages' constructors put their pid argument under gameId and their game id under srcPid; the
    // server reads them in that form.
    bool pidUnderGameId = false;
};

const std::vector<Command>& Commands() {
    // Built once and shared by both session tests. The callables capture nothing, which is why the
    // same row can be sent inside a room and outside one.
    static const std::vector<Command> commands = {
        {"CBidWar",
         [] { Sender::Get().SendBid(-1); },
         {{"bidAmount", -1}},
         "[QZSDK/CBidWar]: Sending BidWar ... ",
         true},
        {"CTrumpSelected",
         [] { Sender::Get().SendTrumpSelection("SEVENTH"); },
         {{"trumpSelected", "SEVENTH"}},
         "[QZSDK/CTrumpSelected]: Sending TrumpSelected ... mg.common.CTrumpSelected",
         true},
        {"CTurnInformation",
         [] {
             Sender::Get().SendCardPlayed(ICard{"HEART", 11});
         },
         {{"cardPlayed", {{"cardType", "HEART"}, {"value", 11}}}},
         "[QZSDK/CTurnInformation]: Sending TurnInformation ... mg.common.CTurnInformation",
         true},
        {"CTrumpReveal",
         [] { Sender::Get().SendTrumpRevealInfo("CLUB"); },
         {{"trumpType", "CLUB"}},
         "[QZSDK/CTrumpReveal]: Sending TrumpReveal ... Player p1 Trump: CLUB"},
        {"CChallengeType",
         [] { Sender::Get().SendChallengeType("DOUBLEPASS"); },
         {{"challenge", "DOUBLEPASS"}},
         "[QZSDK/CChallengeType]: Sending ChallengeType [Single,Double,Re-double] ...CChallengeType",
         true},
        {"CGameAck",
         [] { Sender::Get().SendGameAckMsg("MatchWinnerAck"); },
         {{"ackMsg", "MatchWinnerAck"}},
         "[QZSDK/CGameAck]: Sending Game Ack msg mg.common.CGameAck"},
        {"CAvatarInfo",
         [] { Sender::Get().SendAvatarInfo(4, 2); },
         {{"avatarIndex", 4}, {"frameIndex", 2}},
         "[QZSDK/CAvatarInfo]: Sending AvatarInfo msg mg.common.CAvatarInfo"},
        {"CEmoteMsg",
         [] { Sender::Get().SendEmoteAckMsg("3"); },
         {{"emoteSelected", "3"}},
         "[QZSDK/CEmoteMsg]: Sending Emote Ack msg CEmoteMsg"},
        {"CGiftMsg",
         [] {
             // The gift is built by the translator and handed to the general SendMessage, so the
             // expected log line is the "UnHandled" one under the Minigame tag. The room id is the
             // second argument here and is "RoomNA" when no room is joined.
             Sender::Get().SendMessage(
                 *MessageTranslator::Get().TranslateGiftMsg("korvel", Sender::GetRoomID(), "p1", "bot-2", "rose"));
         },
         {{"giftSelected", "rose"}, {"targetPid", "bot-2"}},
         "[QZSDK/Minigame]: qzn-game-client - !!! -> UnHandled : mg.common.CGiftMsg"},
    };
    return commands;
}

// Every command once, checked at the server: the kind, the identity values of that moment, its own values, and
// its log line.
void SendAll(ScriptedGameServer& server, const korvel::test::LogCapture& logs, const std::string& roomId) {
    for (const Command& c : Commands()) {
        SCOPED_TRACE(c.type);
        // Frames of this type may already have arrived, so the check is on the difference: with 1
        // before the send, exactly 2 must be there after it.
        const std::size_t before = server.Count(c.type);
        c.send();
        ASSERT_TRUE(server.WaitForFrame(c.type, "roomId", roomId));
        ASSERT_EQ(server.Count(c.type), before + 1);
        Tree frame;
        // There is no early exit: a later match overwrites an earlier one, so the last frame of
        // this type in the list is the one compared.
        for (const auto& f : server.Frames())
            if (f.type == c.type) frame = f.json;
        // For CBidWar the wire holds srcPid "korvel" and gameId "p1"; for CGameAck it holds srcPid
        // "p1" and gameId "korvel".
        EXPECT_EQ(frame["srcPid"], c.pidUnderGameId ? "korvel" : "p1");
        EXPECT_EQ(frame["gameId"], c.pidUnderGameId ? "p1" : "korvel");
        EXPECT_EQ(frame["roomId"], roomId);
        for (const auto& [key, value] : c.fields.items()) EXPECT_EQ(frame[key], value) << key;
        EXPECT_NE(logs.Text().find(c.log), std::string::npos) << logs.Text();
    }
}

TEST_F(SenderTest, EveryCommandCarriesTheIdentityOfItsMomentAndLogsItsKind) {
    EXPECT_EQ(&Sender::Get(), &Sender::Get());
    Connect();
    // The room id can arrive after the pid that Connect waits for; sending earlier could still
    // carry "RoomNA".
    ASSERT_TRUE(Until([] { return Sender::GetRoomID() == "room-1"; }));
    EXPECT_EQ(Sender::GetGameID(), "korvel");
    SendAll(server, logs, "room-1");
    EXPECT_NE(logs.Text().find("[QZSDK/CBidWar]: Sending BidWar ... "), std::string::npos);
    // These three commands write a second line of their own besides the one listed in the table.
    EXPECT_NE(logs.Text().find("process000 SendGameAckMsg MatchWinnerAck"), std::string::npos);
    EXPECT_NE(logs.Text().find("__Emote from SendEmoteAckMsg 3"), std::string::npos);
    EXPECT_NE(logs.Text().find("__SAvatarInfo out ->  SendAvatarInfo pid p1 avatarIndex 4 frameIndex 2"),
              std::string::npos);
}

TEST_F(SenderTest, OutsideARoomEveryCommandGoesOutWithRoomNA) {
    // Must come before Connect, because the stake is answered while the session joins.
    server.Edit([](auto& s) { s.acceptStake = false; });
    Connect();
    // The refusal is awaited through the log, since the room id reads "RoomNA" before and after it
    // and could not mark the moment.
    ASSERT_TRUE(Until([&] { return logs.Text().find("Bet Rejected ") != std::string::npos; }));
    EXPECT_EQ(Sender::GetRoomID(), "RoomNA");
    SendAll(server, logs, "RoomNA");
}

TEST(MessageTranslatorTest, EachOperationFillsItsMessageInTheOrderItTakes) {
    const MessageTranslator& t = MessageTranslator::Get();
    EXPECT_EQ(&t, &MessageTranslator::Get());
    // One distinct letter per argument makes any mix-up of two arguments visible in the members.
    auto bid = t.TranslateBidWar("p", "g", "r", -1);
    EXPECT_EQ(bid->gameId, "p");  // the message's constructor puts its pid argument under gameId
    EXPECT_EQ(bid->srcPid, "g");
    EXPECT_EQ(bid->roomId, "r");
    EXPECT_EQ(bid->bidAmount, -1);
    // The first message is still held by bid, so a different address proves that a call builds a
    // new object and does not hand out a shared one.
    EXPECT_NE(bid.get(), t.TranslateBidWar("p", "g", "r", -1).get());

    auto emote = t.TranslateEmoteMsg("g", "p", "r", "3");  // the game id first
    EXPECT_EQ(emote->gameId, "g");
    EXPECT_EQ(emote->srcPid, "p");
    EXPECT_EQ(emote->roomId, "r");
    EXPECT_EQ(emote->emoteSelected, "3");

    auto gift = t.TranslateGiftMsg("g", "r", "p", "q", "rose");  // the room id before the sender's pid
    EXPECT_EQ(gift->gameId, "g");
    EXPECT_EQ(gift->srcPid, "p");
    EXPECT_EQ(gift->roomId, "r");
    EXPECT_EQ(gift->targetPid, "q");
    EXPECT_EQ(gift->giftSelected, "rose");

    auto skip = t.TranslateGameSkipMsg("g", "p", "r");
    EXPECT_EQ(skip->gameId, "g");
    EXPECT_EQ(skip->srcPid, "p");
    EXPECT_EQ(skip->roomId, "r");

    // Takes the pid first like the bid, yet files it under srcPid; the game id is covered by the
    // table below.
    auto avatar = t.TranslateAvatarInfo("p", "g", "r", 4, 2);
    EXPECT_EQ(avatar->srcPid, "p");
    EXPECT_EQ(avatar->roomId, "r");
    EXPECT_EQ(avatar->avatarIndex, 4);
    EXPECT_EQ(avatar->frameIndex, 2);
    // Holds the message through its base type, so builders returning different messages can go
    // through one loop.
    struct Built {
        std::unique_ptr<ClientRoomMessage> message;
        bool pidUnderGameId;
    };
    // All five take the pid first, but only the first three messages swap the two ids; reveal and
    // avatar keep them under their own names.
    const Built pidFirst[] = {{t.TrumpSelection("p", "g", "r", "CLUB"), true},
                              {t.TranslateTurnInformation("p", "g", "r", ICard{"HEART", 7}), true},
                              {t.TranslateChallengeType("p", "g", "r", "SINGLE"), true},
                              {t.TranslateTrumpReveal("p", "g", "r", "CLUB"), false},
                              {t.TranslateAvatarInfo("p", "g", "r", 0, 0), false}};
    for (const auto& [m, swapped] : pidFirst) {
        EXPECT_EQ(m->srcPid, swapped ? "g" : "p") << m->type;
        EXPECT_EQ(m->gameId, swapped ? "p" : "g") << m->type;
        EXPECT_EQ(m->roomId, "r") << m->type;
    }
}

}  // namespace
