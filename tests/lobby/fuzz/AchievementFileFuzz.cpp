// Feeds arbitrary bytes to the oldest achievement file's reader. It must refuse or read them without a fault, and
// what it reads holds only known ids.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lobby/achievements/AchievementSerializationBinder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = LOBBY::ReadBinaryAchievementData({data, size});
    if (!read) return 0;
    for (const auto& [id, value] : read->AllProperties) {
        const int n = static_cast<int>(id);
        if (n < 0 || n >= LOBBY::kAchievementPropertyCount) std::abort();
    }
    return 0;
}
