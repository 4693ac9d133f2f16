// The test factory beside the message builder: its message carries the pid and room it is given and the two
// sample texts, each call a new object.

#include <gtest/gtest.h>

#include "gameserver/messages/SerDe.h"
#include "gameserver/room/TranslateMessage.h"

namespace {

using mg::common::TestMessage;

TEST(TestMessageFactory, EachMessageCarriesItsSenderRoomAndTheSampleTexts) {
    struct Case {
        const char* pid;
        const char* roomId;
    };
    const Case cases[] = {{"p1", "r1"}, {"", ""}, {"p\"2", "RoomNA"}};
    const TranslateMessage factory;
    mg::sdk::SerDe serDe("korvel.messages");
    for (const auto& c : cases) {
        const std::unique_ptr<TestMessage> m = factory.translateTextMessage(c.pid, c.roomId);
        EXPECT_EQ(m->type, "TestMessage");
        EXPECT_EQ(m->srcPid, c.pid);
        EXPECT_EQ(m->roomId, c.roomId);
        EXPECT_FALSE(m->gameId.has_value());
        EXPECT_EQ(m->textSent, TranslateMessage::kSampleText);
        EXPECT_EQ(m->nameSent, TranslateMessage::kSampleName);
        EXPECT_NE(m.get(), factory.translateTextMessage(c.pid, c.roomId).get());

        // Its own texts lead the frame, the room message's envelope follows.
        const std::string frame = serDe.Serialize(*m);
        EXPECT_EQ(frame.rfind(R"({"textSent":"Test message","nameSent":"Test player","type":"TestMessage",)", 0), 0u)
            << frame;
        EXPECT_NE(frame.find(R"("bases":["TestMessage","ClientRoomMessage","ClientMessage"])"), std::string::npos)
            << frame;
    }
}

}  // namespace
