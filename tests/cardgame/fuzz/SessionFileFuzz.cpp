// Feeds arbitrary bytes to the session-file reader. Anything it accepts must write back to a text that reads
// again to the same state.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cardgame/rules/KorvelGameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Korvel::KorvelGameData state;
    std::string error;
    if (!state.Deserialize(text, error)) return 0;
    const std::string written = state.Serialize();
    Korvel::KorvelGameData again;
    if (!again.Deserialize(written, error) || again.Serialize() != written) std::abort();
    return 0;
}
