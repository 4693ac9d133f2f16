/*
 * Turns messages into compact JSON text and back. Deserialize parses a frame to find its type
 * name, Resolve picks the set that knows the name, and that set decodes the same text. Resolve
 * changes typeCache_ without locking, so callers must not run Deserialize on one SerDe from two
 * threads at once.
 */
#include "gameserver/messages/SerDe.h"

#include <stdexcept>

#include "gameserver/messages/Exceptions.h"
#include "platform/json/View.h"

namespace mg::sdk {

using platform::json::View;

SerDe::SerDe(std::optional<std::string> additionalNs) : additionalNs_(std::move(additionalNs)) {}

std::string SerDe::Serialize(const mg::common::Message& m) const {
    return platform::json::WriteCompact(m.ToJson());
}

const mg::common::MessageSet* SerDe::Resolve(const std::string& type) {
    if (auto it = typeCache_.find(type); it != typeCache_.end()) return it->second;
    const mg::common::MessageSet* found = nullptr;
    // The common set is asked first, so it wins if both sets know a name.
    if (mg::common::CommonSet().Knows(type)) {
        found = &mg::common::CommonSet();
    } else if (additionalNs_) {
        const mg::common::MessageSet* game = mg::common::SetOf(*additionalNs_);
        if (game != nullptr && game->Knows(type)) found = game;
    }
    // The throw comes before the cache is filled, so an unknown name is searched for again each
    // time.
    if (found == nullptr) throw MgUnExpectedError(" No type available for " + type);
    typeCache_.emplace(type, found);
    return found;
}

std::shared_ptr<mg::common::Message> SerDe::Deserialize(std::string_view jsonData) {
    auto parsed = View::Parse(jsonData);
    if (!parsed) throw std::runtime_error(parsed.Message());
    const View& view = parsed.Value();
    const View::Node& root = view.At(0);
    // A frame that is just null gives a null pointer, not an error, so callers must check for it.
    if (root.kind == View::Kind::Null) return nullptr;
    if (root.kind != View::Kind::Object) throw std::runtime_error("expected an object");
    // The first "type" member names the class; one that is not text refuses the frame.
    std::optional<std::string> type;
    // A key sits at k and its value at k + 1; the value's `end` is the next key, which skips
    // anything nested. In {"src":"C","type":"X"} k goes from 1 to 3.
    for (std::uint32_t k = 1; k < root.end; k = view.At(k + 1).end) {
        if (view.String(k) != "type") continue;
        if (view.At(k + 1).kind == View::Kind::String) type = view.String(k + 1);
        break;
    }
    if (!type) throw std::runtime_error("missing type member type");
    const mg::common::MessageSet* set = Resolve(*type);
    auto message = set->DecodeText(jsonData, "type");
    if (!message) throw std::runtime_error(message.Message());
    return std::move(message).Value();
}

}  // namespace mg::sdk
