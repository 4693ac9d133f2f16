#pragma once
// A test factory beside the message builder: a client room message with two sample texts. Nothing in the
// client builds or sends one.

#include <memory>
#include <optional>
#include <string>

#include "gameserver/messages/Message.h"

namespace mg::common {

class TestMessage : public ClientRoomMessage {
public:
    static constexpr const char* kType = "TestMessage";
    using Parent = ClientRoomMessage;

    TestMessage() : ClientRoomMessage(ClassOf<TestMessage>(), std::nullopt, std::nullopt, std::nullopt) {}
    TestMessage(std::optional<std::string> pid, std::optional<std::string> room, std::optional<std::string> text,
                std::optional<std::string> name)
        : ClientRoomMessage(ClassOf<TestMessage>(), std::nullopt, std::move(pid), std::move(room)),
          textSent(std::move(text)),
          nameSent(std::move(name)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::optional<std::string> textSent;
    std::optional<std::string> nameSent;

    template <class V>
    void Visit(V& v) {
        v("textSent", textSent);
        v("nameSent", nameSent);
        ClientRoomMessage::VisitFields(v);
        ClientRoomMessage::VisitProperties(v);
    }
};

}  // namespace mg::common

class TranslateMessage {
public:
    static constexpr const char* kSampleText = "Test message";
    static constexpr const char* kSampleName = "Test player";

    /// A new message from `pid` in `roomId` carrying the two sample texts.
    std::unique_ptr<mg::common::TestMessage> translateTextMessage(const std::string& pid,
                                                                  const std::string& roomId) const {
        return std::make_unique<mg::common::TestMessage>(pid, roomId, kSampleText, kSampleName);
    }
};
