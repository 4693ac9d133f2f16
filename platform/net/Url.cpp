#include "platform/net/Url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

// Characters that may stand as they are in a request target (RFC 3986 pchar, "/", "?", and "%" of an escape).
bool TargetChar(unsigned char c) {
    static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/?%";
    return std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

void AppendEscape(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

bool SecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    static constexpr std::array<std::string_view, 8> secrets = {"token",    "accesstoken", "authtoken", "pid",
                                                                "password", "secret",      "key",       "sig"};
    for (auto s : secrets) {
        if (lower == s) return true;
    }
    // Any key naming a token or secret, such as "access_token", "refreshToken" or "apiKey".
    return lower.find("token") != std::string::npos || lower.find("secret") != std::string::npos ||
           lower.find("password") != std::string::npos || lower.ends_with("key");
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    // Sized once and filled in place: large form values (telemetry uploads of several hundred KB) are encoded
    // without regrowing the buffer.
    static constexpr auto kUnreserved = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
        return table;
    }();
    static constexpr char hex[] = "0123456789ABCDEF";
    std::size_t size = 0;
    for (unsigned char c : text) size += kUnreserved[c] ? 1 : 3;
    std::string out(size, '\0');
    char* at = out.data();
    for (unsigned char c : text) {
        if (kUnreserved[c]) {
            *at++ = static_cast<char>(c);
        } else {
            *at++ = '%';
            *at++ = hex[c >> 4];
            *at++ = hex[c & 15];
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string BuildUrl(std::string_view base, const std::vector<std::pair<std::string, std::string>>& query) {
    std::string url(base);
    char sep = url.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : query) {
        url += sep;
        url += PercentEncode(key);
        url += '=';
        url += PercentEncode(value);
        sep = '&';
    }
    return url;
}

std::string RedactUrl(std::string_view url) {
    const auto q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    const auto hash = url.find('#', q);
    std::string out(url.substr(0, q + 1));
    std::string_view query = url.substr(q + 1, hash == std::string_view::npos ? std::string_view::npos : hash - q - 1);
    bool first = true;
    while (!query.empty() || first) {
        const auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && SecretKey(pair.substr(0, eq))) {
            out += pair.substr(0, eq + 1);
            out += "***";
        } else {
            out += pair;
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;  // a fragment is dropped: it never goes on the wire anyway
}

Result<ParsedUrl> ParseUrl(std::string_view url) {
    ParsedUrl parsed;
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return Error{"not an absolute URL"};
    parsed.scheme = std::string(url.substr(0, colon));
    std::transform(parsed.scheme.begin(), parsed.scheme.end(), parsed.scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string_view rest = url.substr(colon + 3);
    const auto pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    std::string_view target = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    if (authority.find('@') != std::string_view::npos) return Error{"user info in URLs is not supported"};
    if (target.find('#') != std::string_view::npos) target = target.substr(0, target.find('#'));

    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {  // IPv6 literal
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return Error{"bad IPv6 host"};
        parsed.host = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return Error{"bad host"};
            portText = authority.substr(close + 2);
        }
    } else {
        const auto portColon = authority.rfind(':');
        parsed.host = std::string(authority.substr(0, portColon));
        if (portColon != std::string_view::npos) portText = authority.substr(portColon + 1);
    }
    if (parsed.host.empty()) return Error{"URL has no host"};

    if (parsed.scheme == "ws" || parsed.scheme == "http") {
        parsed.port = 80;
    } else if (parsed.scheme == "wss" || parsed.scheme == "https") {
        parsed.port = 443;
    } else {
        return Error{"unsupported scheme " + parsed.scheme};
    }
    if (!portText.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (ec != std::errc{} || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return Error{"bad port"};
        parsed.port = static_cast<std::uint16_t>(value);
    }

    if (target.empty() || target.front() != '/') parsed.target.push_back('/');
    for (unsigned char c : target) {
        if (TargetChar(c)) {
            parsed.target += static_cast<char>(c);
        } else {
            AppendEscape(parsed.target, c);
        }
    }
    return parsed;
}

}  // namespace platform
