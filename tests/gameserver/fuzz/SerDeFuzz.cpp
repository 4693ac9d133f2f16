// Feeds arbitrary bytes to the frame decoder. It may refuse a frame only by throwing; a message it builds must
// write a frame that decodes again, unless the frame renamed its `type` (a frame's members replace the
// envelope's, a repeated "type" key included).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "gameserver/messages/SerDe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mg::sdk::SerDe serDe("korvel.messages");
    std::shared_ptr<mg::common::Message> message;
    try {
        message = serDe.Deserialize(text);
    } catch (const std::exception&) {
        return 0;
    }
    if (!message || message->type != mg::common::CommonSet().NameOf(*message)) return 0;
    const std::string written = serDe.Serialize(*message);
    try {
        auto again = serDe.Deserialize(written);
        if (!again || again->type != message->type) std::abort();
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
