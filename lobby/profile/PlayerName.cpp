/*
 * Trims, measures and stores a typed display name. Save measures the trimmed text, so outer blanks
 * do not help a short name pass.
 */
#include "lobby/profile/PlayerName.h"

#include "lobby/profile/ProfileKey.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/VerdoCache.h"

namespace Profile::PlayerName {

std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts
    // once.
    for (unsigned char c : text) count += (c & 0xC0) == 0x80 ? 0 : 1;
    return count;
}

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // "  Anna " has first 2 and last 5, giving length 4.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::string> Save(const std::string& typed) {
    std::string name = Trimmed(typed);
    const std::size_t length = Characters(name);
    if (length < kMinName || length > kMaxName) return std::nullopt;
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->UpdateStrData(ProfileKey::UserName, name);
    VerdoCache::SetUsername(name);
    return name;
}

}  // namespace Profile::PlayerName
