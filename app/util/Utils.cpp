/*
 * Turns clock readings, screen sizes, locale settings and numbers into the plain values and short
 * texts the game shows. The time functions all go through GetEpochTime, and the number functions
 * through FormatNumberWithSuffix, so a change in either reaches every caller. The functions keep
 * no state between calls except the text buffer of FormatTwoTime, which is shared and therefore
 * not safe to use from two threads.
 */
#include "app/util/Utils.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "engine/storage/Log.h"
#include "engine/ui/Screen.h"
#include "platform/device/Device.h"

namespace Korvel {

const engine::DateTime Utils::JanFirst1970{};
// Reserved once and later cleared rather than replaced, so short countdown texts can be built
// without growing the buffer.
std::string Utils::sbForTimer = [] {
    std::string s;
    s.reserve(12);
    return s;
}();

std::int64_t Utils::GetEpochTime(const engine::DateTime& d) {
    using namespace std::chrono;
    // The day type is written with its namespace because the variable being declared is already in
    // scope here and hides it.
    const sys_days day =
        year{d.year} / month{static_cast<unsigned>(d.month)} / std::chrono::day{static_cast<unsigned>(d.day)};
    const auto ms = milliseconds(day.time_since_epoch()) + hours(d.hour) + minutes(d.minute) + seconds(d.second) +
                    milliseconds(d.millisecond);
    return ms.count();
}

std::int64_t Utils::MillisecondsNow() {
    return GetEpochTime(engine::DateTime::UtcNow());
}

std::int64_t Utils::SecondsNow() {
    // Integer division drops the fraction: 1,999 ms reads as 1 s.
    return MillisecondsNow() / 1000;
}

bool Utils::HasTimeElasped(std::int64_t millis) {
    return millis < MillisecondsNow();
}

std::int64_t Utils::GetTime() {
    return GetEpochTime(engine::DateTime::Now().ToUniversalTime());
}

bool Utils::IsIpad() {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // The width test avoids dividing by zero and makes an unsized screen count as neither shape.
    // The ratio assumes portrait: 2048 by 1536 gives 1.33 and passes, while 1920 by 1080 gives
    // 1.78 and falls between this test and IsNarrowPhone.
    return w > 0 && h / w < 1.5f;
}

bool Utils::IsNarrowPhone() {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    return w > 0 && h / w > 1.8f;
}

bool Utils::HasInternetConnection() {
    return platform::Device::IsNetworkAvailable();
}

engine::Routine Utils::CheckInternetConnection(std::function<void(bool)> syncResult) {
    const bool reachable = platform::Device::IsNetworkAvailable();
    // An empty callback is allowed; calling it unchecked would throw.
    if (syncResult) syncResult(reachable);
    // Nothing is awaited, but this statement is what makes the function a coroutine that can
    // return a Routine.
    co_return;
}

// Picks the two largest units and appends seconds when asked or when under an hour. 7,384 s gives
// "2h 3m ", or "2h 3m 4s" when forced. Texts without seconds keep their trailing space.
std::string Utils::FormatTwoTime(std::int64_t seconds, bool forceSeconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t d = seconds / 86400, h = (seconds % 86400) / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    sbForTimer.clear();
    bool showSeconds = forceSeconds;
    if (seconds >= 86400) {
        sbForTimer += std::to_string(d) + "d " + std::to_string(h) + "h ";
    } else if (h >= 1) {
        sbForTimer += std::to_string(h) + "h " + std::to_string(m) + "m ";
    } else {
        // Zero minutes are left out, so 45 s reads "45s" while 300 s reads "5m 0s".
        if (m >= 1) sbForTimer += std::to_string(m) + "m ";
        showSeconds = true;
    }
    if (showSeconds) sbForTimer += std::to_string(s) + "s";
    // Returns a copy, so a later call that clears the buffer does not change texts already handed
    // out.
    return sbForTimer;
}

namespace {

// The regions a desktop is likely to report, from the two-letter code of the locale settings.
struct Region {
    std::string_view two, three;
};
constexpr Region kRegions[] = {
    {"US", "USA"}, {"GB", "GBR"}, {"IN", "IND"}, {"CA", "CAN"}, {"AU", "AUS"}, {"DE", "DEU"}, {"FR", "FRA"},
    {"ES", "ESP"}, {"IT", "ITA"}, {"NL", "NLD"}, {"BR", "BRA"}, {"MX", "MEX"}, {"JP", "JPN"}, {"CN", "CHN"},
    {"RU", "RUS"}, {"AE", "ARE"}, {"SA", "SAU"}, {"PK", "PAK"}, {"BD", "BGD"}, {"NP", "NPL"}, {"LK", "LKA"},
    {"SG", "SGP"}, {"MY", "MYS"}, {"ID", "IDN"}, {"PH", "PHL"}, {"ZA", "ZAF"}, {"NZ", "NZL"}, {"IE", "IRL"},
    {"PL", "POL"}, {"SE", "SWE"}, {"NO", "NOR"}, {"DK", "DNK"}, {"FI", "FIN"}, {"PT", "PRT"}, {"TR", "TUR"},
};

// Takes the two letters after the underscore: "en_GB.UTF-8" gives "GB" and then "GBR". Values such
// as "C", a cut-off "en_G", lower-case codes and regions absent from the table all fall back to
// "USA".
std::string RegionOfLocale(std::string_view locale) {
    const auto sep = locale.find('_');
    if (sep == std::string_view::npos || locale.size() < sep + 3) return "USA";
    const std::string_view two = locale.substr(sep + 1, 2);
    for (const auto& r : kRegions)
        if (r.two == two) return std::string(r.three);
    return "USA";
}

std::string Grouped(std::uint64_t magnitude) {
    std::string digits = std::to_string(magnitude);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes wherever the digits left are a multiple of three: for 1234567 that is at i
        // = 1 and i = 4. The test on i stops 123456 from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string Utils::GetLocale() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string region = "USA";
    for (const char* name : names) {
        if (const char* value = std::getenv(name); value && *value) {
            region = RegionOfLocale(value);
            // The first non-empty variable decides, even when it names no region: with LC_ALL set
            // to "C" the answer is "USA" and LANG is not consulted.
            break;
        }
    }
    engine::Debug::Log("locale = " + region);
    return region;
}

std::string Utils::GetLocaleNumber(std::int64_t num, bool compress) {
    return FormatNumberWithSuffix(num, "en-US", compress);
}

std::string Utils::FormatNumberWithSuffix(std::int64_t number, const std::string& culture, bool compress) {
    const bool negative = number < 0;
    // Magnitude without overflow at the lowest 64-bit value.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    const std::string sign = negative ? "-" : "";
    if (!compress || magnitude < 1000) return sign + Grouped(magnitude);

    int k = 0;
    // Counts the thousands steps, stopping at 3 because B is the largest suffix; 5,000,000,000,000
    // therefore reads "5000B".
    for (std::uint64_t m = magnitude; m >= 1000 && k < 3; m /= 1000) ++k;
    // Tenths of the scaled number, rounded half away from zero; the suffix is chosen after rounding, so
    // 999,999,999 reads "1B" and not "1000M".
    auto tenths = [magnitude](int scale) {
        // One tenth of the suffix's unit: 100 for K, 100,000 for M, 100,000,000 for B.
        std::uint64_t tenthUnit = 100;
        for (int i = 1; i < scale; ++i) tenthUnit *= 1000;
        std::uint64_t t = magnitude / tenthUnit;
        // Compares twice the remainder with the unit to round without fractions: 1,250 gives 12
        // tenths with 50 left over, which rounds up to 13 and reads "1.3K".
        if ((magnitude % tenthUnit) * 2 >= tenthUnit) ++t;
        return t;
    };
    std::uint64_t t = tenths(k);
    // Rounding can reach 1000 of a unit: 999,950 gives 10,000 tenths of K, so it is scaled again
    // as M and reads "1M".
    if (t >= 10000 && k < 3) t = tenths(++k);
    std::string text = sign + std::to_string(t / 10);
    if (t % 10 != 0) text += "." + std::to_string(t % 10);
    // k is at least 1 here because magnitudes below 1000 have already returned, so the index stays
    // within 0..2.
    return text + "KMB"[k - 1];
}

}  // namespace Korvel
