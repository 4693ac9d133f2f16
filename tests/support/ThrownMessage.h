#pragma once
// The text of a thrown failure, for tests that check a failure's wording.

#include <exception>
#include <functional>
#include <string>

namespace korvel::test {

/// The text of what the call throws; "" when it returns.
inline std::string ThrownMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace korvel::test
