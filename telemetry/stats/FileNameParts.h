#pragma once
// Reading the parts of a channel's or the recorder's file names: "<session>_<kind>_<group>".

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace QZ {

/// The whole text as a decimal number; nullopt for an empty text, other characters or an overflow.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

/// The text cut at every separator; one part more than there are separators.
inline std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace QZ
