/*
 * Converts between date-times and ISO 8601 text. Both directions find the zone by reading the
 * clock fields as if they were UTC: writing compares that reading with the real instant, parsing
 * subtracts the written offset from it. No state is kept between calls, and text that does not fit
 * the layout gives nullopt.
 */
#include "ads/networks/IsoTime.h"

#include <cstdio>
#include <cstdlib>

namespace StandaloneFeatures::IsoTime {

namespace {

/// The fields read as if they were UTC.
std::int64_t FieldsAsUtc(engine::DateTime t) {
    t.utc = true;
    return t.ToUnixMilliseconds();
}

}  // namespace

std::string Format(const engine::DateTime& time) {
    const std::string fields = time.Format("yyyy-MM-ddTHH:mm:ss.fff");
    if (time.utc) return fields + "Z";
    // A local 10:30 whose instant is 09:30 UTC reads 60 minutes ahead, which becomes "+01:00".
    const long long offsetMinutes = (FieldsAsUtc(time) - time.ToUnixMilliseconds()) / 60000;
    const int magnitude = static_cast<int>(std::llabs(offsetMinutes) % (24 * 60));
    char zone[16];
    // The sign is printed apart from the magnitude, so -330 minutes gives "-05:30".
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return fields + zone;
}

std::optional<engine::DateTime> Parse(const std::string& text) {
    engine::DateTime t;
    int consumed = 0;
    // The count must be 19 characters, so a short field fails: "2026-1-01T09:30:00" ends at 18.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60)
        return std::nullopt;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        std::size_t digits = 0;
        int ms = 0;
        // Digits after the third are dropped without rounding, and short fractions are padded
        // below: ".5" becomes 500 ms.
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
            if (digits < 3) ms = ms * 10 + (text[at] - '0');
        if (digits == 0) return std::nullopt;
        for (std::size_t d = digits; d < 3; ++d) ms *= 10;
        t.millisecond = ms;
    }
    long long offsetMinutes = 0;
    if (at < text.size()) {
        const char sign = text[at];
        if (sign == 'Z' && at + 1 == text.size()) {
        } else if ((sign == '+' || sign == '-') && text.size() == at + 6 && text[at + 3] == ':') {
            int hh = 0, mm = 0;
            if (std::sscanf(text.c_str() + at + 1, "%2d:%2d", &hh, &mm) != 2 || hh > 23 || mm > 59) return std::nullopt;
            offsetMinutes = (sign == '-' ? -1 : 1) * (hh * 60LL + mm);
        } else {
            return std::nullopt;
        }
    }
    t.utc = true;
    // 10:30 at +01:00 is 60 minutes ahead of UTC, so subtracting the offset gives 09:30.
    return engine::DateTime::FromUnixMilliseconds(t.ToUnixMilliseconds() - offsetMinutes * 60000, true);
}

}  // namespace StandaloneFeatures::IsoTime
