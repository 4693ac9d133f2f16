// The envelope: sequence numbers, send times, class chains, and how the decoder refuses what it cannot read.

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/Exceptions.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/SerDe.h"
#include "gameserver/messages/ServerMessages.h"

namespace {

using namespace mg::common;
using mg::sdk::SerDe;

// Copies the chain into a vector so that gtest can compare it with a list and print both on
// failure. The order is kept, the most derived class first.
std::vector<std::string> Names(const Bases& bases) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < bases.size(); ++i) out.push_back(bases[i]);
    return out;
}

TEST(Envelope, DecodedFramesTakeSequenceNumbersAndNeverReadTheirs) {
    SerDe serDe;
    // The two pings bracket the decoded frames. If this one takes 41, the decoded messages must
    // take 42 and 43 and the last ping 44, so the 999 in the first frame has no effect. The exact
    // steps hold only while no other thread builds messages.
    CPingMg before("korvel", "p1");
    auto first = serDe.Deserialize(R"({"type":"SPongMg","seq":999,"sendTime":5})");
    auto second = serDe.Deserialize(R"({"type":"SPongMg"})");
    CPingMg after("korvel", "p1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->seq, before.seq + 1);
    EXPECT_EQ(second->seq, before.seq + 2);
    EXPECT_EQ(after.seq, before.seq + 3);
    EXPECT_EQ(first->sendTime, 5);
    EXPECT_GE(second->sendTime, before.sendTime);  // the local construction time
    // The frame has no "src", so the value comes from the message class and not from the input.
    EXPECT_EQ(second->src, "S");
}

// Duplicates collapse in a set, so 8 threads with 2000 numbers each must leave exactly 16000
// entries. A single number handed out twice would make the set smaller.
TEST(Envelope, SequenceNumbersStayUniqueAcrossThreads) {
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    // Each thread appends only to its own vector, so recording needs no lock and the numbering is
    // the only shared state under test.
    std::array<std::vector<std::int64_t>, kThreads> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes t while the threads are already
        // running.
        threads.emplace_back([&seen, t] {
            SerDe serDe;
            for (int i = 0; i < kEach; ++i) {
                // Even rounds construct a client message and odd rounds decode a server frame, so
                // both ways of taking a number compete with each other.
                if (i % 2 == 0) {
                    seen[t].push_back(CGameAck("p", "korvel", "r", "x").seq);
                } else {
                    seen[t].push_back(serDe.Deserialize(R"({"type":"STimerMsg","roomId":"r"})")->seq);
                }
            }
        });
    }
    // All threads must have finished before the vectors are read, and a joinable std::thread must
    // not be destroyed.
    for (auto& thread : threads) thread.join();
    std::set<std::int64_t> all;
    for (const auto& list : seen) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(Envelope, BasesNameTheClassChainAndAreSharedPerClass) {
    SerDe serDe;
    struct Case {
        std::shared_ptr<Message> message;
        std::vector<std::string> bases;
    };
    // The chain runs from the class itself up to ClientMessage or ServerMessage and leaves out
    // Message, which is why a plain Message has an empty one. The decoded reconnect message must
    // match the constructed one.
    const Case cases[] = {
        {std::make_shared<CJoinRoomMg>(), {"CJoinRoomMg", "ClientMessage"}},
        {std::make_shared<CBidWar>(), {"CBidWar", "ClientRoomMessage", "ClientMessage"}},
        {std::make_shared<SAuthSuccess>(), {"SAuthSuccess", "ServerMessage"}},
        {std::make_shared<SJoinRoomAckMg>(), {"SJoinRoomAckMg", "ServerRoomMessage", "ServerMessage"}},
        {std::make_shared<SKorvelReconnectMg>(),
         {"SKorvelReconnectMg", "SReconnectMg", "ServerRoomMessage", "ServerMessage"}},
        {serDe.Deserialize(R"({"type":"SKorvelReconnectMg"})"),
         {"SKorvelReconnectMg", "SReconnectMg", "ServerRoomMessage", "ServerMessage"}},
        {std::make_shared<Message>(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message->type);
        EXPECT_EQ(Names(c.message->bases), c.bases);
    }
    CBidWar a;
    CBidWar b("p", "korvel", "r", 20);
    // Equal names would not be enough here: the default and the full constructor must both point
    // at the one array kept for the class.
    EXPECT_TRUE(a.bases.SharesArrayWith(b.bases));
}

// A class of the game's own message set.
struct SGameOwnMsg : ServerRoomMessage {
    static constexpr const char* kType = "SGameOwnMsg";
    // Supplies the prefix that FullClassName returns for this class, in place of the mg.common its
    // library neighbours report.
    static constexpr const char* kNamespace = "korvel.messages";
    using Parent = ServerRoomMessage;
    // Passing its own class descriptor up to the base constructor is what lets the base part
    // report SGameOwnMsg rather than the parent.
    SGameOwnMsg() : ServerRoomMessage(ClassOf<SGameOwnMsg>(), "korvel", "r1") {}
};

TEST(Envelope, TheFullClassNameCarriesTheNamespaceTheClassIsDeclaredIn) {
    SerDe serDe;
    struct Case {
        std::shared_ptr<Message> message;
        std::string name;
    };
    const Case cases[] = {
        {std::make_shared<SPongMg>(), "mg.common.SPongMg"},
        {std::make_shared<Message>(), "mg.common.Message"},
        {std::make_shared<SKorvelReconnectMg>(), "mg.common.SKorvelReconnectMg"},
        {serDe.Deserialize(R"({"type":"SAuthSuccess"})"), "mg.common.SAuthSuccess"},
        {std::make_shared<SGameOwnMsg>(), "korvel.messages.SGameOwnMsg"},
        {std::make_shared<SGiftMsg>(), "SGiftMsg"},  // outside any namespace
        {std::make_shared<CEmoteMsg>(), "CEmoteMsg"},
        {std::make_shared<CChallengeType>(), "CChallengeType"},
        {std::make_shared<CGameAck>(), "mg.common.CGameAck"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.message->FullClassName(), c.name) << c.message->type;
    const SGameOwnMsg original;
    EXPECT_EQ(SGameOwnMsg(original).FullClassName(), "korvel.messages.SGameOwnMsg");  // copies keep it
}

// A chain of twelve classes below Message.
template <int N>
struct Chain;
// Chain<N> takes entry N - 1, so Chain<12> is named by index 11, "L12".
constexpr const char* kChainNames[] = {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12"};
template <>
struct Chain<1> : ServerMessage {
    // This specialization ends the recursion of the general template below and ties the chain to
    // ServerMessage.
    static constexpr const char* kType = kChainNames[0];
    using Parent = ServerMessage;
    Chain() : ServerMessage() {}
};
template <int N>
struct Chain : Chain<N - 1> {
    static constexpr const char* kType = kChainNames[N - 1];
    using Parent = Chain<N - 1>;
};

// Chain<12> has thirteen names counting ServerMessage. Names are kept from the most derived end,
// so L12 to L3 remain and L2, L1 and ServerMessage drop out. The two-class chain fits and keeps
// its ServerMessage.
TEST(Envelope, AChainLongerThanTenKeepsItsFirstTenNames) {
    const Bases bases = Bases::Of(ClassOf<Chain<12>>());
    EXPECT_EQ(Names(bases), (std::vector<std::string>{"L12", "L11", "L10", "L9", "L8", "L7", "L6", "L5", "L4", "L3"}));
    EXPECT_EQ(Names(Bases::Of(ClassOf<Chain<2>>())), (std::vector<std::string>{"L2", "L1", "ServerMessage"}));
}

// The class's own defaults, the chain included, give way to what the frame holds. The unknown
// member "extra" is skipped without an error.
TEST(Envelope, EnvelopeMembersAreReplacedByTheFrame) {
    SerDe serDe;
    auto m = serDe.Deserialize(
        R"({"type":"SKickPlayerMg","src":"X","gameId":"korvel","bases":["a"],"sendTime":5,"pid":"p2","extra":{}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->src, "X");
    EXPECT_EQ(m->gameId, "korvel");
    EXPECT_EQ(Names(m->bases), std::vector<std::string>{"a"});
    EXPECT_EQ(m->sendTime, 5);
    EXPECT_EQ(dynamic_cast<SKickPlayerMg&>(*m).pid, "p2");
}

// With both spellings present the exact one wins in either order, so the position in the frame
// does not decide. The other spelling is used only when no exact match exists.
TEST(Envelope, MembersMatchExactlyFirstThenIgnoringCase) {
    SerDe serDe;
    auto onlyCapital = serDe.Deserialize(R"({"type":"SRoomLeaveMg","RoomId":"big","PID":"p3"})");
    auto both = serDe.Deserialize(R"({"type":"SRoomLeaveMg","RoomId":"big","roomId":"exact"})");
    auto bothOtherOrder = serDe.Deserialize(R"({"type":"SRoomLeaveMg","roomId":"exact","RoomId":"big"})");
    EXPECT_EQ(dynamic_cast<SRoomLeaveMg&>(*onlyCapital).roomId, "big");
    EXPECT_EQ(dynamic_cast<SRoomLeaveMg&>(*onlyCapital).pid, "p3");
    EXPECT_EQ(dynamic_cast<SRoomLeaveMg&>(*both).roomId, "exact");
    EXPECT_EQ(dynamic_cast<SRoomLeaveMg&>(*bothOtherOrder).roomId, "exact");
}

// A null result is not an error and throws nothing, so a caller has to test the pointer before
// using it.
TEST(Envelope, TheJsonNullIsNoMessage) {
    SerDe serDe;
    EXPECT_EQ(serDe.Deserialize("null"), nullptr);
    EXPECT_EQ(serDe.Deserialize(" null "), nullptr);
}

TEST(Envelope, UnreadableFramesAreRefused) {
    struct Case {
        const char* frame;
        // True when the frame is well formed but its type names no message the decoder finds,
        // which must raise MgUnExpectedError; false when the frame must fail with another
        // exception.
        bool unknownType;
    };
    // The unknown types show the limits of the lookup: it respects case, refuses a name that
    // already carries its namespace, does not find classes outside the namespaces, and rejects
    // ICard, which is no message.
    const Case cases[] = {
        {"", false},
        {"not json", false},
        {"[1,2]", false},
        {"\"SPongMg\"", false},
        {"42", false},
        {"{}", false},
        {R"({"Type":"SPongMg"})", false},  // "type" is matched exactly
        {R"({"type":7})", false},
        {R"({"type":7,"type":"SPongMg"})", false},  // the first "type" decides
        {R"({"type":"SPongMg")", false},
        {R"({"type":"SBidWar","minimumBidValue":{}})", false},
        {R"({"type":"SBidWar","minimumBidValue":"twenty"})", false},
        {R"({"type":"SAuthSuccess","isReconnect":"yes"})", false},
        {R"({"type":"SAuthSuccess","roomInfos":{}})", false},
        {R"({"type":"SAuthSuccess","cohortMap":[]})", false},
        {R"({"type":"SCardDistribution","cards":[{"value":"x"}]})", false},
        {R"({"type":"SGenericMessageReq","opts":5})", false},  // a parameter that fills nothing is still typed
        {R"({"type":"SGiftMsg"})", true},
        {R"({"type":"CEmoteMsg"})", true},
        {R"({"type":"ICard"})", true},
        {R"({"type":"sauthsuccess"})", true},
        {R"({"type":"mg.common.SPongMg"})", true},
    };
    SerDe serDe("korvel.messages");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        for (int attempt = 0; attempt < 2; ++attempt) {  // a failed lookup is not remembered
            try {
                serDe.Deserialize(c.frame);
                // ADD_FAILURE records the failure without throwing, so the handlers below do not
                // swallow it. The specific handler must stay ahead of the std::exception one, or
                // the unknown types would land in the wrong branch.
                ADD_FAILURE() << "decoded";
            } catch (const mg::sdk::MgUnExpectedError& e) {
                EXPECT_TRUE(c.unknownType) << e.what();
                const std::string type = platform::json::Parse(c.frame).Value()["type"];
                // The leading space is part of the exact text.
                EXPECT_EQ(std::string(e.what()), " No type available for " + type);
            } catch (const std::exception& e) {
                // Reaching this handler with an unknown type means the decoder threw the wrong
                // kind of exception.
                EXPECT_FALSE(c.unknownType) << e.what();
            }
        }
    }
}

TEST(Envelope, GetReadsAParsedObjectAndRefusesAnythingElse) {
    // "CARDTYPE" fills cardType through the same case-insensitive fallback that messages use.
    auto card = SerDe::Get<ICard>(platform::json::Parse(R"({"CARDTYPE":"CLUB","value":9})").Value());
    EXPECT_EQ(card.cardType, "CLUB");
    EXPECT_EQ(card.value, 9);
    // An array is refused even when empty; it does not yield a default card.
    EXPECT_THROW(SerDe::Get<ICard>(platform::json::Parse("[]").Value()), std::bad_cast);
}

}  // namespace
