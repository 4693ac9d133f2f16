// Golden frames of every client message: keys, order, nulls and values exactly as the server reads them.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/SerDe.h"

namespace {

using namespace mg::common;

// sendTime and seq change with every build: pinned to 0 for the comparison, checked apart.
std::string Pinned(std::string frame) {
    // Each key is searched with its quotes and colon, and only its first occurrence is pinned. For
    // example, "sendTime":1234,"seq":56 becomes "sendTime":0,"seq":0.
    for (const std::string key : {"\"sendTime\":", "\"seq\":"}) {
        const std::size_t at = frame.find(key);
        // A frame that lacks the key stays as it is, so the comparison with the golden text then
        // fails and shows the missing member.
        if (at == std::string::npos) continue;
        const std::size_t digits = at + key.size();
        // The digits end at the first other character, normally the comma. Only the number is
        // replaced, so the rest of the frame is still compared byte for byte.
        const std::size_t end = frame.find_first_not_of("0123456789", digits);
        frame.replace(digits, end - digits, "0");
    }
    return frame;
}

// Wall-clock milliseconds since the epoch, the unit sendTime must have for the bounds in the test
// to hold.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Each case is built, checked for its live sendTime and seq, then serialized, pinned and compared
// as plain text. Text is compared rather than parsed JSON because a parsed comparison would miss a
// change in member order.
TEST(ClientMessages, EachIsWrittenAsItsGoldenFrame) {
    struct Case {
        const char* name;
        // A factory rather than a finished message: sendTime is set during construction, so the
        // object must be created between the two clock readings in the loop, not while the table
        // is filled.
        std::function<std::unique_ptr<Message>()> build;
        const char* frame;
    };
    // The map needs a named variable because make_unique cannot deduce a type from a bare {}. The
    // first case captures it by reference, so it must outlive the loop that calls the factories.
    const std::map<std::string, std::string> noLabels;
    // Where a class's own members stand differs by class: CJoinRoomMg writes them before "type",
    // CBidWar after "seq". Cases named "pid under gameId" pass "p1" first and "korvel" second, and
    // the frame shows "p1" as gameId and "korvel" as srcPid; CTrumpReveal and CGameAck take the
    // same argument order but write "p1" as srcPid. CEmoteMsg and CGiftMsg write srcPid among
    // their own members and must not repeat it at the end. An absent optional is written as null,
    // not left out.
    const Case cases[] = {
        {"join a random table",
         [&] {
             return std::make_unique<CJoinRoomMg>("korvel", "p1", 500, noLabels, "3", "2", "default", std::nullopt);
         },
         R"({"betAmt":500,"modeId":"2","roomCode":"default","roomJoinSpec":"3","rematchRoomId":null,"labels":{},)"
         R"("type":"CJoinRoomMg","src":"C","gameId":"korvel","bases":["CJoinRoomMg","ClientMessage"],)"
         R"("sendTime":0,"seq":0,"srcPid":"p1"})"},
        {"join a private table",
         [] {
             return std::make_unique<CJoinRoomMg>("korvel", "p1", 1000,
                                                  std::map<std::string, std::string>{{"private", "true"}}, "",
                                                  std::nullopt, "AB12CD34", "r9");
         },
         R"({"betAmt":1000,"modeId":null,"roomCode":"AB12CD34","roomJoinSpec":"","rematchRoomId":"r9",)"
         R"("labels":{"private":"true"},"type":"CJoinRoomMg","src":"C","gameId":"korvel",)"
         R"("bases":["CJoinRoomMg","ClientMessage"],"sendTime":0,"seq":0,"srcPid":"p1"})"},
        {"reject a rematch, text escaped", [] { return std::make_unique<CRejectRematch>("korvel", "p1", "r\"1\n"); },
         R"({"oldRoomId":"r\"1\n","type":"CRejectRematch","src":"C","gameId":"korvel",)"
         R"("bases":["CRejectRematch","ClientMessage"],"sendTime":0,"seq":0,"srcPid":"p1"})"},
        {"ping without a pid", [] { return std::make_unique<CPingMg>("korvel", std::nullopt); },
         R"({"type":"CPingMg","src":"C","gameId":"korvel","bases":["CPingMg","ClientMessage"],)"
         R"("sendTime":0,"seq":0,"srcPid":null})"},
        {"leave", [] { return std::make_unique<CLeaveRoomMg>("korvel", "p1", "r1"); },
         R"({"type":"CLeaveRoomMg","src":"C","gameId":"korvel","bases":["CLeaveRoomMg","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"roomId":"r1","srcPid":"p1"})"},
        {"ask for the snapshot before the start",
         [] { return std::make_unique<CGetReconnectMg>("korvel", "p1", "r1", false); },
         R"({"type":"CGetReconnectMg","src":"C","gameId":"korvel","bases":["CGetReconnectMg","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"roomStarted":false,"roomId":"r1","srcPid":"p1"})"},
        {"looks", [] { return std::make_unique<CAvatarInfo>("p1", "korvel", "r1", 503, -1); },
         R"({"type":"CAvatarInfo","src":"C","gameId":"korvel","bases":["CAvatarInfo","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"avatarIndex":503,"frameIndex":-1,"roomId":"r1","srcPid":"p1"})"},
        {"bid: pid under gameId", [] { return std::make_unique<CBidWar>("p1", "korvel", "r1", 16); },
         R"({"type":"CBidWar","src":"C","gameId":"p1","bases":["CBidWar","ClientRoomMessage","ClientMessage"],)"
         R"("sendTime":0,"seq":0,"bidAmount":16,"roomId":"r1","srcPid":"korvel"})"},
        {"pass: pid under gameId", [] { return std::make_unique<CBidWar>("p1", "korvel", "r1", -1); },
         R"({"type":"CBidWar","src":"C","gameId":"p1","bases":["CBidWar","ClientRoomMessage","ClientMessage"],)"
         R"("sendTime":0,"seq":0,"bidAmount":-1,"roomId":"r1","srcPid":"korvel"})"},
        {"trump: pid under gameId", [] { return std::make_unique<CTrumpSelected>("p1", "korvel", "r1", "SEVENTH"); },
         R"({"type":"CTrumpSelected","src":"C","gameId":"p1","bases":["CTrumpSelected","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"trumpSelected":"SEVENTH","roomId":"r1","srcPid":"korvel"})"},
        {"challenge: pid under gameId",
         [] { return std::make_unique<CChallengeType>("p1", "korvel", "r1", "DOUBLEPASS"); },
         R"({"type":"CChallengeType","src":"C","gameId":"p1","bases":["CChallengeType","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"challenge":"DOUBLEPASS","roomId":"r1","srcPid":"korvel"})"},
        {"card played: pid under gameId",
         [] {
             // The card is written as a nested object with its own member order, cardType before
             // value.
             return std::make_unique<CTurnInformation>("p1", "korvel", "r1", ICard{"HEART", 14});
         },
         R"({"type":"CTurnInformation","src":"C","gameId":"p1","bases":["CTurnInformation","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"cardPlayed":{"cardType":"HEART","value":14},"roomId":"r1",)"
         R"("srcPid":"korvel"})"},
        {"trump reveal: pid under srcPid", [] { return std::make_unique<CTrumpReveal>("p1", "korvel", "r1", "CLUB"); },
         R"({"type":"CTrumpReveal","src":"C","gameId":"korvel","bases":["CTrumpReveal","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"trumpType":"CLUB","roomId":"r1","srcPid":"p1"})"},
        {"acknowledgement: pid under srcPid",
         [] { return std::make_unique<CGameAck>("p1", "korvel", "r1", "FirstFourCardDistribution"); },
         R"({"type":"CGameAck","src":"C","gameId":"korvel","bases":["CGameAck","ClientRoomMessage","ClientMessage"],)"
         R"("sendTime":0,"seq":0,"ackMsg":"FirstFourCardDistribution","roomId":"r1","srcPid":"p1"})"},
        {"emote: one srcPid, its own", [] { return std::make_unique<CEmoteMsg>("korvel", "p1", "r1", "4"); },
         R"({"emoteSelected":"4","srcPid":"p1","type":"CEmoteMsg","src":"C","gameId":"korvel",)"
         R"("bases":["CEmoteMsg","ClientRoomMessage","ClientMessage"],"sendTime":0,"seq":0,"roomId":"r1"})"},
        {"foreground", [] { return std::make_unique<CBGFGEvent>("korvel", "p1", "r1", true); },
         R"({"isFg":true,"type":"CBGFGEvent","src":"C","gameId":"korvel","bases":["CBGFGEvent","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"roomId":"r1","srcPid":"p1"})"},
        {"skip", [] { return std::make_unique<CGameSkip>("korvel", "p1", "r1"); },
         R"({"type":"CGameSkip","src":"C","gameId":"korvel","bases":["CGameSkip","ClientRoomMessage",)"
         R"("ClientMessage"],"sendTime":0,"seq":0,"roomId":"r1","srcPid":"p1"})"},
        {"gift: one srcPid, its own", [] { return std::make_unique<CGiftMsg>("korvel", "p1", "r1", "p2", "rose"); },
         R"({"giftSelected":"rose","srcPid":"p1","targetPid":"p2","type":"CGiftMsg","src":"C","gameId":"korvel",)"
         R"("bases":["CGiftMsg","ClientRoomMessage","ClientMessage"],"sendTime":0,"seq":0,"roomId":"r1"})"},
    };
    // One serializer handles the whole table, so a frame must not depend on the messages written
    // before it.
    mg::sdk::SerDe serDe("korvel.messages");
    for (const auto& c : cases) {
        // Adds the case name to any failure below, since the cases share the same assertions.
        SCOPED_TRACE(c.name);
        const std::int64_t before = NowMs();
        auto message = c.build();
        const std::int64_t after = NowMs();
        // Both bounds are inclusive because construction often finishes within the same
        // millisecond, which makes before, sendTime and after equal.
        EXPECT_GE(message->sendTime, before);
        EXPECT_LE(message->sendTime, after);
        const std::string frame = serDe.Serialize(*message);
        // The real sequence number is checked before Pinned erases it. The trailing comma makes
        // the match cover the whole number: with seq 4, a frame holding "seq":45, does not pass.
        // This works because seq is never the last member of a frame.
        EXPECT_NE(frame.find("\"seq\":" + std::to_string(message->seq) + ","), std::string::npos) << frame;
        // Pinned receives a copy, so frame itself keeps its real values.
        EXPECT_EQ(Pinned(frame), c.frame);
    }
}

}  // namespace
