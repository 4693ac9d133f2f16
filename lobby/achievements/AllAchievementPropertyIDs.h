/*
 * Defines the achievement events and badge levels and gives both their text names. Event names
 * come from the `EnumNames` table, which `PropertyName` reads through the JSON library; badge
 * names come from a plain switch.
 */
#pragma once
// The achievement events, and the badges an achievement earns. The numbers and names are stored in the save file
// and written to telemetry, so they never change.

#include <utility>

#include "platform/json/Record.h"

namespace LOBBY {

// The values run from 0 without gaps, which lets the binary reader test an id by range alone. A
// new event takes the next number and also needs a raised `kAchievementPropertyCount` and a row in
// `EnumNames`.
enum class AllAchievementPropertyIDs {
    WIN_GAME = 0,
    PLAY_GAME = 1,
    COMPLETE_GAME = 2,
    DOUBLE_ROUND_PLAY = 3,
    DOUBLE_ROUND_WIN = 4,
    REDOUBLE_ROUND_PLAY = 5,
    REDOUBLE_ROUND_WIN = 6,
    FULLSET_ROUND_PLAY = 7,
    FULLSET_ROUND_WIN = 8,
    SINGLE_HAND_PLAY = 9,
    SINGLE_HAND_WIN = 10,
    SEVENTH_CARD_PLAY = 11,
    SEVENTH_CARD_WIN = 12,
    FULL_HOUSE_WIN = 13,
    EARLY_MORNING_PLAY = 14,
    EARLY_MORNING_WIN = 15,
    LATE_NIGHT_PLAY = 16,
    LATE_NIGHT_WIN = 17,
    LUCKY_ROUND_PLAY = 18,
    LUCKY_ROUND_WIN = 19,
    MINI_ROUND_WIN = 20,
    ALL_HAND_WIN = 21,
};

// One more than the highest value: `ALL_HAND_WIN` is 21, so 22 is the first id the binary reader
// refuses.
inline constexpr int kAchievementPropertyCount = 22;

// Code relies on the order and spacing: `AchievementInfoHolder` subtracts badges, and
// `AchievementItem` compares them and uses the value less one as a child index.
enum class BadgeProperty { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// A number outside the enum gives an empty string, never null.
inline const char* BadgeName(BadgeProperty badge) {
    switch (badge) {
        case BadgeProperty::None:
            return "None";
        case BadgeProperty::Bronze:
            return "Bronze";
        case BadgeProperty::Silver:
            return "Silver";
        case BadgeProperty::Gold:
            return "Gold";
    }
    return "";
}

}  // namespace LOBBY

// Stands before `PropertyName` because a specialisation must be declared before the first use that
// would instantiate the template.
template <>
struct platform::json::EnumNames<LOBBY::AllAchievementPropertyIDs> {
    using E = LOBBY::AllAchievementPropertyIDs;
    static constexpr std::pair<E, const char*> values[] = {
        {E::WIN_GAME, "WIN_GAME"},
        {E::PLAY_GAME, "PLAY_GAME"},
        {E::COMPLETE_GAME, "COMPLETE_GAME"},
        {E::DOUBLE_ROUND_PLAY, "DOUBLE_ROUND_PLAY"},
        {E::DOUBLE_ROUND_WIN, "DOUBLE_ROUND_WIN"},
        {E::REDOUBLE_ROUND_PLAY, "REDOUBLE_ROUND_PLAY"},
        {E::REDOUBLE_ROUND_WIN, "REDOUBLE_ROUND_WIN"},
        {E::FULLSET_ROUND_PLAY, "FULLSET_ROUND_PLAY"},
        {E::FULLSET_ROUND_WIN, "FULLSET_ROUND_WIN"},
        {E::SINGLE_HAND_PLAY, "SINGLE_HAND_PLAY"},
        {E::SINGLE_HAND_WIN, "SINGLE_HAND_WIN"},
        {E::SEVENTH_CARD_PLAY, "SEVENTH_CARD_PLAY"},
        {E::SEVENTH_CARD_WIN, "SEVENTH_CARD_WIN"},
        {E::FULL_HOUSE_WIN, "FULL_HOUSE_WIN"},
        {E::EARLY_MORNING_PLAY, "EARLY_MORNING_PLAY"},
        {E::EARLY_MORNING_WIN, "EARLY_MORNING_WIN"},
        {E::LATE_NIGHT_PLAY, "LATE_NIGHT_PLAY"},
        {E::LATE_NIGHT_WIN, "LATE_NIGHT_WIN"},
        {E::LUCKY_ROUND_PLAY, "LUCKY_ROUND_PLAY"},
        {E::LUCKY_ROUND_WIN, "LUCKY_ROUND_WIN"},
        {E::MINI_ROUND_WIN, "MINI_ROUND_WIN"},
        {E::ALL_HAND_WIN, "ALL_HAND_WIN"},
    };
};

namespace LOBBY {

// Turns the null of a failed lookup into an empty string, so callers can use the result as text
// without a check.
inline const char* PropertyName(AllAchievementPropertyIDs id) {
    const char* name = platform::json::EnumName(id);
    return name ? name : "";
}

}  // namespace LOBBY
