#pragma once
// Wall-clock dates with milliseconds, in UTC or local time, and the few text formats the game writes.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday
    bool utc = true;

    static DateTime UtcNow();
    static DateTime Now();
    static DateTime FromUnixMilliseconds(std::int64_t ms, bool utc = true);

    std::int64_t ToUnixMilliseconds() const;
    std::int64_t ToUnixSeconds() const { return ToUnixMilliseconds() / 1000; }
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    /// Formats with the patterns yyyy yy MM dd HH mm ss fff ff f dddd ddd MMMM MMM; other characters are copied.
    /// Fractions are truncated, day and month names are English.
    std::string Format(const std::string& pattern) const;

    /// Test seam: when set, UtcNow and Now read this instant instead of the system clock.
    static void SetFakeNow(std::optional<std::int64_t> unixMs);
};

/// Milliseconds from `from` to `to` (both converted to UTC first).
std::int64_t MillisecondsBetween(const DateTime& from, const DateTime& to);

}  // namespace engine
