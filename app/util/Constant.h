/*
 * Compile-time constants grouped in two structs that hold no state, so the header can be included
 * anywhere and has nothing to set up at start-up.
 */
#pragma once
// Shared constants.

#include <cstdint>
#include <string_view>

namespace Korvel {

struct Constant {
    // 24 × 60 × 60 × 1000. It is 64-bit so that multiples of it fit: 25 days is already
    // 2,160,000,000 ms, above the 32-bit limit of 2,147,483,647.
    static constexpr std::int64_t DAY_IN_MS = 86'400'000;
    /// Prints a double in plain decimal notation with up to 339 decimals.
    static constexpr std::string_view DoubleFixedPoint =
        "0.##################################################################################################"
        "####################################################################################################"
        "####################################################################################################"
        "#########################################";
};

struct GameConstants {
    static constexpr std::string_view GAME_URL_GPLAY = "";
    static constexpr std::string_view GAME_PACKAGE_NAME = "";
    static constexpr std::string_view INSTALL_TIME_KEY = "install_time_key";
};

}  // namespace Korvel
