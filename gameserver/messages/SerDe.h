#pragma once
// Turns a message into one compact JSON frame and a frame back into a message. One per socket; it decodes on
// the socket's receive thread and encodes on the sending thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "gameserver/messages/Message.h"
#include "gameserver/messages/MessageSets.h"

namespace mg::sdk {

class SerDe {
public:
    /// `additionalNs`: the game's messages namespace, searched after the common one.
    explicit SerDe(std::optional<std::string> additionalNs = std::nullopt);

    /// The message as one JSON object without whitespace, every member written, absent ones as null.
    std::string Serialize(const mg::common::Message& m) const;

    /// The message of one frame, or nullptr for the JSON literal null. Throws MgUnExpectedError for a type that
    /// neither set knows and std::runtime_error for any other failure (not JSON, not an object, no "type", a
    /// member of the wrong kind).
    std::shared_ptr<mg::common::Message> Deserialize(std::string_view jsonData);

    /// An already parsed JSON object as T; anything but an object is a bad cast.
    template <class T>
    static T Get(const platform::json::Tree& obj) {
        if (!obj.is_object()) throw std::bad_cast();
        T value;
        platform::Status s = platform::json::FromTree(obj, value);
        if (!s) throw std::runtime_error(s.Message());
        return value;
    }

private:
    const mg::common::MessageSet* Resolve(const std::string& type);

    std::optional<std::string> additionalNs_;
    std::unordered_map<std::string, const mg::common::MessageSet*> typeCache_;
};

}  // namespace mg::sdk
