/*
 * Ties each message class to one static ClassInfo, from which the Message constructor fills in
 * `type` and `bases`. Public constructors pass the ClassOf of their own class down to Message,
 * through a protected constructor where the class has one. ToJson is overridden in each class so
 * that ToTree sees that class and runs its Visit, which sets the member order. VisitFields covers
 * the envelope, and VisitProperties adds the client members after it.
 */
#pragma once
// The envelope every game-server message carries, and the four envelope classes all protocol messages derive
// from. A message class names itself (kType) and its parent (Parent); its chain of names travels as `bases`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace mg::common {

/// A message class as the envelope sees it: its short name, its parent's, and the namespace it is declared in
/// ("" for a class outside any).
struct ClassInfo {
    const char* name;
    // Null ends the walk in Bases::Of; Message is the root and has no parent.
    const ClassInfo* parent;
    const char* ns;
};

class Message;

/// A class names its namespace with kNamespace; one that does not lives in "mg.common".
template <class T>
constexpr const char* NamespaceOf() {
    if constexpr (requires { T::kNamespace; }) {
        return T::kNamespace;
    } else {
        return "mg.common";
    }
}

template <class T>
const ClassInfo& ClassOf() {
    // Asking for a class also builds its ancestors: ClassOf<ClientRoomMessage>() calls
    // ClassOf<ClientMessage>(), which calls ClassOf<Message>(). The objects are static, so the
    // bare pointers to them stay valid.
    static const ClassInfo info{T::kType, &ClassOf<typename T::Parent>(), NamespaceOf<T>()};
    return info;
}
// Message has no Parent, so the general template cannot compile for it. This specialization ends
// the recursion and must be declared before anything uses ClassOf<Message>.
template <>
const ClassInfo& ClassOf<Message>();

/// The class chain of a message: the same immutable array for every message of one class.
class Bases {
public:
    Bases() = default;
    explicit Bases(std::shared_ptr<const std::vector<std::string>> names) : names_(std::move(names)) {}
    /// The chain of a class, built once per process and shared.
    static Bases Of(const ClassInfo& cls);

    // Null when no chain was set, which differs from a chain with no names; empty() treats the two
    // alike.
    const std::vector<std::string>* get() const { return names_.get(); }
    bool empty() const { return !names_ || names_->empty(); }
    std::size_t size() const { return names_ ? names_->size() : 0; }
    // There is no bounds or null check, so test size() first.
    const std::string& operator[](std::size_t i) const { return (*names_)[i]; }
    // Compares the array pointers, not the names. Messages built locally for one class share the
    // cached array, while a chain read from JSON gets an array of its own.
    bool SharesArrayWith(const Bases& other) const { return names_ == other.names_; }

private:
    std::shared_ptr<const std::vector<std::string>> names_;
};

struct SrcConst {
    static constexpr const char* SRC_CLIENT = "C";
    static constexpr const char* SRC_SERVER = "S";
};

class Message {
public:
    static constexpr const char* kType = "Message";

    Message() : Message(ClassOf<Message>(), std::nullopt, std::nullopt) {}
    Message(std::optional<std::string> source, std::optional<std::string> game)
        : Message(ClassOf<Message>(), std::move(source), std::move(game)) {}
    virtual ~Message() = default;
    // A copy keeps the sendTime and seq of its source and shares its chain; only the constructors
    // that go through ClassInfo draw a new number.
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;

    /// The message as a JSON object, its members in wire order.
    virtual platform::json::Tree ToJson() const { return platform::json::ToTree(*this); }

    /// The value the next message built will take as `seq`.
    static std::int64_t CurrentSeq();

    /// The class's name with its namespace, as "mg.common.SPongMg"; the short name for a class outside any.
    std::string FullClassName() const;

    std::string type;
    std::optional<std::string> src;
    std::optional<std::string> gameId;
    Bases bases;
    // Milliseconds of the system clock, taken when the message is built, not when it is sent.
    std::int64_t sendTime = 0;
    std::int64_t seq = 0;

    template <class V>
    void Visit(V& v) {
        VisitFields(v);
    }
    template <class V>
    void VisitFields(V& v) {
        v("type", type);
        v("src", src);
        v("gameId", gameId);
        v("bases", bases);
        v("sendTime", sendTime);
        // Marked write-only: the number goes out with the message but is not meant to be taken
        // from a frame.
        v("seq", seq, {.access = platform::json::Access::WriteOnly});
    }

protected:
    // A derived class must pass its own ClassInfo, since `type` and `bases` are both taken from
    // it.
    Message(const ClassInfo& cls, std::optional<std::string> source, std::optional<std::string> game);

private:
    // Points to a static object and is not owned. It is not visited, so FullClassName() follows
    // the class the message was built as, whatever `type` holds.
    const ClassInfo* class_;
};

// Fixes `src` to "S" and adds no members, so the inherited Visit serves it as it is.
class ServerMessage : public Message {
public:
    static constexpr const char* kType = "ServerMessage";
    using Parent = Message;

    ServerMessage() : ServerMessage(ClassOf<ServerMessage>(), std::nullopt) {}
    explicit ServerMessage(std::optional<std::string> game)
        : ServerMessage(ClassOf<ServerMessage>(), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

protected:
    ServerMessage(const ClassInfo& cls, std::optional<std::string> game)
        : Message(cls, SrcConst::SRC_SERVER, std::move(game)) {}
};

class ServerRoomMessage : public ServerMessage {
public:
    static constexpr const char* kType = "ServerRoomMessage";
    using Parent = ServerMessage;

    ServerRoomMessage() : ServerRoomMessage(ClassOf<ServerRoomMessage>(), std::nullopt, "") {}
    ServerRoomMessage(std::optional<std::string> game, std::string room)
        : ServerRoomMessage(ClassOf<ServerRoomMessage>(), std::move(game), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::string roomId;

    template <class V>
    void Visit(V& v) {
        VisitFields(v);
    }
    template <class V>
    void VisitFields(V& v) {
        // The room goes before the envelope here, whereas ClientRoomMessage puts it after.
        v("roomId", roomId);
        Message::VisitFields(v);
    }

protected:
    ServerRoomMessage(const ClassInfo& cls, std::optional<std::string> game, std::string room)
        : ServerMessage(cls, std::move(game)), roomId(std::move(room)) {}
};

class ClientMessage : public Message {
public:
    static constexpr const char* kType = "ClientMessage";
    using Parent = Message;

    ClientMessage() : ClientMessage(ClassOf<ClientMessage>(), std::nullopt, std::nullopt) {}
    ClientMessage(std::optional<std::string> game, std::optional<std::string> pid)
        : ClientMessage(ClassOf<ClientMessage>(), std::move(game), std::move(pid)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::optional<std::string> srcPid;

    template <class V>
    void Visit(V& v) {
        VisitFields(v);
        VisitProperties(v);
    }
    // Kept apart from VisitFields so that a derived class can place its own members between the
    // envelope and srcPid.
    template <class V>
    void VisitProperties(V& v) {
        v("srcPid", srcPid);
    }

protected:
    ClientMessage(const ClassInfo& cls, std::optional<std::string> game, std::optional<std::string> pid)
        : Message(cls, SrcConst::SRC_CLIENT, std::move(game)), srcPid(std::move(pid)) {}
};

class ClientRoomMessage : public ClientMessage {
public:
    static constexpr const char* kType = "ClientRoomMessage";
    using Parent = ClientMessage;

    ClientRoomMessage() : ClientRoomMessage(ClassOf<ClientRoomMessage>(), std::nullopt, std::nullopt, std::nullopt) {}
    ClientRoomMessage(std::optional<std::string> game, std::optional<std::string> pid, std::optional<std::string> room)
        : ClientRoomMessage(ClassOf<ClientRoomMessage>(), std::move(game), std::move(pid), std::move(room)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }

    std::optional<std::string> roomId;

    // Looks the same as the Visit of ClientMessage but must be repeated: these calls are not
    // virtual, and the inherited one would run ClientMessage::VisitProperties and drop roomId. The
    // order is envelope, roomId, srcPid.
    template <class V>
    void Visit(V& v) {
        VisitFields(v);
        VisitProperties(v);
    }
    template <class V>
    void VisitProperties(V& v) {
        v("roomId", roomId);
        ClientMessage::VisitProperties(v);
    }

protected:
    ClientRoomMessage(const ClassInfo& cls, std::optional<std::string> game, std::optional<std::string> pid,
                      std::optional<std::string> room)
        : ClientMessage(cls, std::move(game), std::move(pid)), roomId(std::move(room)) {}
};

/// Nothing derives from it and nothing builds it.
class UDPMessage : public Message {
public:
    static constexpr const char* kType = "UDPMessage";
    using Parent = Message;

    UDPMessage() : UDPMessage(std::nullopt, std::nullopt) {}
    // The caller chooses `src` here, unlike the server and client classes, which fix it.
    UDPMessage(std::optional<std::string> source, std::optional<std::string> game)
        : Message(ClassOf<UDPMessage>(), std::move(source), std::move(game)) {}
    platform::json::Tree ToJson() const override { return platform::json::ToTree(*this); }
};

}  // namespace mg::common

template <>
struct platform::json::Codec<mg::common::Bases> {
    static void Write(Tree& out, const mg::common::Bases& v) {
        // A missing chain is written as null and a chain with no names as an empty array, so the
        // two stay distinct.
        if (v.get() == nullptr) {
            out = nullptr;
        } else {
            Codec<std::vector<std::string>>::Write(out, *v.get());
        }
    }
    template <class In>
    static Status Read(const In& in, mg::common::Bases& v) {
        if (in.IsNull()) {
            v = mg::common::Bases();
            return {};
        }
        // Reading into a new array leaves `v` unchanged on failure and never touches an array
        // shared with other messages.
        auto names = std::make_shared<std::vector<std::string>>();
        Status s = Codec<std::vector<std::string>>::Read(in, *names);
        if (s) v = mg::common::Bases(std::move(names));
        return s;
    }
};
