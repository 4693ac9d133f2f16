#pragma once
// Time in epoch milliseconds and seconds, countdown texts, coin-count texts and screen-shape tests.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/time/DateTime.h"

namespace Korvel {

class Utils {
public:
    static const engine::DateTime JanFirst1970;
    /// Reused by FormatTwoTime; main thread only.
    static std::string sbForTimer;

    /// Milliseconds from 1970-01-01 00:00 to the date as written (its UTC or local kind is not converted).
    static std::int64_t GetEpochTime(const engine::DateTime& dateTime);
    static std::int64_t MillisecondsNow();
    static std::int64_t SecondsNow();
    /// True when `millis` is strictly earlier than now.
    static bool HasTimeElasped(std::int64_t millis);
    /// Milliseconds from 1970 to the local time converted to UTC, rounded to the millisecond.
    static std::int64_t GetTime();

    /// Tablet-shaped (height over width below 1.5) and tall narrow (above 1.8) screens.
    static bool IsIpad();
    static bool IsNarrowPhone();
    /// Whether the platform reports the network as reachable.
    static bool HasInternetConnection();
    /// A routine for the frame loop: reports to `syncResult` whether the device bridge finds the network reachable.
    static engine::Routine CheckInternetConnection(std::function<void(bool)> syncResult);

    /// "1d 2h ", "3h 0m ", "5m 7s", "0s": days and hours above a day, hours and minutes above an hour;
    /// seconds under an hour, or always when `forceSeconds`.
    static std::string FormatTwoTime(std::int64_t seconds, bool forceSeconds);
    /// The device region as a three-letter code, "USA" when it cannot be told.
    static std::string GetLocale();
    static std::string GetLocaleNumber(std::int64_t num, bool compress);
    /// Without compression grouped thousands ("1,234,567"); with it one decimal at most and K, M or B ("1.2M").
    /// Only "en-US" grouping is known; other cultures print like it.
    static std::string FormatNumberWithSuffix(std::int64_t number, const std::string& culture, bool compress);
};

struct ExtensionMethods {
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
    }
};

}  // namespace Korvel
