#pragma once
// The payload the session raises on the SDK event bus for a failed login, session check or game method.

#include <string>

namespace QZ {

struct ErrorResponse {
    std::string error;
    explicit ErrorResponse(std::string text) : error(std::move(text)) {}
};

}  // namespace QZ
