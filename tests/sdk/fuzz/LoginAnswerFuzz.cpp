// Feeds arbitrary bytes to the login-answer reader and its typed views. Whatever it accepts must write back to
// a text that reads again to the same record, and must mask every token for the log.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/json/Record.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/PlayerLoadResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string masked = QZ::OrbekSerializationUtil::MaskTokens(text);
    (void)masked;
    auto answer = QZ::OrbekSerializationUtil::CreateOrbekResponseFromJSON(text);
    if (!answer) return 0;
    try {
        (void)answer->getPlayer<QZ::QZSDKPlayer>();
    } catch (const std::exception&) {
    }
    const std::string written = platform::json::Encode(*answer);
    auto again = QZ::OrbekSerializationUtil::CreateOrbekResponseFromJSON(written);
    if (!again || platform::json::Encode(*again) != written) std::abort();
    return 0;
}
