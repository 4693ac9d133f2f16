/*
 * Converts between milliseconds since 1970 and calendar fields, and formats the fields as text.
 * Now and UtcNow take the instant from systemNowMs, which prefers the fake time, and split it in
 * FromUnixMilliseconds. ToUnixMilliseconds goes the other way through daysFromCivil, and the
 * conversions between local and universal time pass through both.
 */
#include "engine/time/DateTime.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>

namespace engine {
namespace {

// Workers read the clock while a test on the main thread sets it, so the fake time is one atomic word.
constexpr std::int64_t kNoFakeNow = std::numeric_limits<std::int64_t>::min();

std::atomic<std::int64_t>& fakeNow() {
    static std::atomic<std::int64_t> value{kNoFakeNow};
    return value;
}

std::int64_t systemNowMs() {
    // Relaxed order is enough because the value stands alone: no other data is published along
    // with it.
    if (const std::int64_t fake = fakeNow().load(std::memory_order_relaxed); fake != kNoFakeNow) return fake;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. For 2000-03-01 the era is 5 and the day within it 0, giving 5 * 146097 -
    // 719468 = 11017.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0, 31,
    // 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Pads but does not cut: 7 at width 2 gives "07", while 123 stays "123".
std::string pad(int value, int width) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

// The offset is in seconds east of UTC and includes daylight saving time if it applies at `t`, so
// it must be looked up per instant.
int localOffsetSeconds(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace

void DateTime::SetFakeNow(std::optional<std::int64_t> unixMs) {
    // The smallest int64 marks "no fake time", so it cannot itself be used as a fake instant.
    fakeNow().store(unixMs.value_or(kNoFakeNow), std::memory_order_relaxed);
}

DateTime DateTime::UtcNow() {
    return FromUnixMilliseconds(systemNowMs(), true);
}
DateTime DateTime::Now() {
    return FromUnixMilliseconds(systemNowMs(), false);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms, bool utc) {
    std::int64_t shifted = ms;
    // Adding the offset first lets the plain UTC arithmetic below produce local wall-clock fields.
    if (!utc) shifted += static_cast<std::int64_t>(localOffsetSeconds(static_cast<std::time_t>(ms / 1000))) * 1000;
    // Rounds down for instants before 1970 so that `rest` is not negative: -1 ms gives day -1 and
    // rest 86399999, which is 23:59:59.999 on 1969-12-31.
    std::int64_t days = shifted >= 0 ? shifted / 86400000 : -((-shifted + 86399999) / 86400000);
    std::int64_t rest = shifted - days * 86400000;
    DateTime dt;
    dt.utc = utc;
    dt.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    dt.second = static_cast<int>(rest % 60);
    rest /= 60;
    dt.minute = static_cast<int>(rest % 60);
    dt.hour = static_cast<int>(rest / 60);
    // The remainder may be as low as -6, so 11 (4 for Thursday plus 7) keeps the sum positive: day
    // -1 gives 10 % 7 = 3, Wednesday.
    dt.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Civil date from days (inverse of daysFromCivil).
    std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing by 365. The last one matters on the final
    // day of an era: for 146096, (146096 - 100 + 4 - 1) / 365 is 399, where without it the result
    // would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    dt.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // `mp` counts from March, so 0 to 9 are March to December and 10 and 11 are January and
    // February, which is why the next line adds a year for those two.
    dt.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    dt.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (dt.month <= 2));
    return dt;
}

// Does not read dayOfWeek. Time fields are simply summed, so hour 24 means midnight of the next
// day.
std::int64_t DateTime::ToUnixMilliseconds() const {
    std::int64_t ms =
        daysFromCivil(year, month, day) * 86400000 + ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
    if (!utc) {
        // Local to UTC: use the offset in force at the approximate instant.
        ms -= static_cast<std::int64_t>(localOffsetSeconds(static_cast<std::time_t>(ms / 1000))) * 1000;
    }
    return ms;
}

DateTime DateTime::ToUniversalTime() const {
    return utc ? *this : FromUnixMilliseconds(ToUnixMilliseconds(), true);
}
DateTime DateTime::ToLocalTime() const {
    return utc ? FromUnixMilliseconds(ToUnixMilliseconds(), false) : *this;
}

// Works on runs of one repeated character: "HH:mm" is a run of two, a colon and a run of two. The
// letters y, M, d, H, m, s and f cannot appear as plain text, as there is no escape for them.
std::string DateTime::Format(const std::string& pattern) const {
    std::string out;
    std::size_t i = 0;
    // Captures `i` by reference, so it measures from the current position. The character there
    // matches itself, so the run is at least 1 and the loop moves on.
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char c = pattern[i];
        const std::size_t n = run(c);
        switch (c) {
            case 'y':
                out += n >= 4 ? pad(year, 4) : pad(year % 100, 2);
                break;
            case 'M':
                // Indexes the name table directly, so `month` must be 1 to 12.
                out += n >= 4   ? kMonths[month - 1]
                       : n == 3 ? std::string(kMonths[month - 1]).substr(0, 3)
                                : pad(month, static_cast<int>(n));
                break;
            case 'd':
                // The name comes from the stored dayOfWeek, not from the date, so fields filled in
                // by hand must include it.
                out += n >= 4   ? kDays[dayOfWeek]
                       : n == 3 ? std::string(kDays[dayOfWeek]).substr(0, 3)
                                : pad(day, static_cast<int>(n));
                break;
            case 'H':
                out += pad(hour, static_cast<int>(n));
                break;
            case 'm':
                out += pad(minute, static_cast<int>(n));
                break;
            case 's':
                out += pad(second, static_cast<int>(n));
                break;
            case 'f': {
                int digits = static_cast<int>(n > 3 ? 3 : n);
                int value = millisecond;
                // Drops digits from the right, then pads on the left: 47 ms under "ff" becomes 4
                // and prints as "04".
                for (int k = 3; k > digits; --k) value /= 10;
                out += pad(value, digits);
                break;
            }
            default:
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

std::int64_t MillisecondsBetween(const DateTime& from, const DateTime& to) {
    // Negative when `to` is the earlier one. Each side is converted by its own `utc` flag, so
    // local and UTC values can be mixed.
    return to.ToUnixMilliseconds() - from.ToUnixMilliseconds();
}

}  // namespace engine
