#pragma once
// URL helpers: percent-encoding of query values, URLs split for a socket, and redaction of secrets before logging.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/Result.h"

namespace platform {

/// Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
std::string PercentEncode(std::string_view text);

/// Resolves "%XY" escapes (two hex digits) to their bytes; anything else, a malformed escape or "+" included,
/// is kept as it is.
std::string PercentDecode(std::string_view text);

/// `base` followed by the query, each value percent-encoded: BuildUrl("ws://h/g", {{"pid","a b"}}) is
/// "ws://h/g?pid=a%20b". A base that already has a query is continued with "&".
std::string BuildUrl(std::string_view base, const std::vector<std::pair<std::string, std::string>>& query);

/// The URL with the values of secret query keys (tokens, pids, passwords, keys) replaced by "***".
std::string RedactUrl(std::string_view url);

struct ParsedUrl {
    std::string scheme;  ///< lower case: "ws", "wss", "http", "https"
    std::string host;
    std::uint16_t port = 0;
    std::string target;  ///< path and query, starting with "/"; characters not allowed there are percent-encoded
    bool Secure() const { return scheme == "wss" || scheme == "https"; }
};

/// Splits an absolute URL; user info and fragments are rejected, default ports filled in.
Result<ParsedUrl> ParseUrl(std::string_view url);

}  // namespace platform
