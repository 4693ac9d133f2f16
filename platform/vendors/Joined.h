#pragma once
// The stand-ins' call logs name lists as one text.

#include <string>
#include <vector>

namespace platform::vendors {

inline std::string Joined(const std::vector<std::string>& items, const std::string& separator = ",") {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

}  // namespace platform::vendors
