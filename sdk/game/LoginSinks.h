#pragma once
// The receivers of the login hand-over. Each is registered by the layer above that owns the receiver (the shop
// store, the daily bonus, the wallet); the controller calls them in the hand-over's order without naming them. The
// watch-ad rewards follow them through the controller's WatchAdsRewards event. A receiver whose manager does not exist
// stops the hand-over at its step (it answers false or none).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace QZSDK_ {

struct LoginSinks {
    /// ShopOrbekServer takes the login's shop object (none when no login of the run brought one); optional.
    static inline std::function<void(const std::optional<platform::json::Tree>&)> shopData;
    /// DailyBonusController.SetDailyBonusData(dailyBonus, showDailyBonus): the reward; none without the manager.
    static inline std::function<std::optional<std::int64_t>(const platform::json::Tree&, bool)> dailyBonusData;
    /// DailyBonusController.EnableDB, only when the manager exists.
    static inline std::function<void(bool)> enableDailyBonus;
    /// EconomyController.SetEconomyData(minimum bucket, mapping, economy switch, coins), only when it exists.
    static inline std::function<void(const std::string&, const platform::json::Tree&, bool, std::int64_t)> economy;

    /// The room-code pattern of private tables (RoomJoin.IsRoomCodeValid).
    static inline std::function<bool(const std::string&)> isRoomCode;
    /// Joins the private table of a deep link: RoomJoin.RoomCode and the room choice at stake 0, the mode
    /// MULTIPLAYERPRIVATETABLE, then the online table scene.
    static inline std::function<void(const std::string&)> joinPrivateRoom;
    /// ToastNotification.Show(text, auto-hide, 1 second).
    static inline std::function<void(const std::string&)> toast;

    static void ResetForTests() {
        isRoomCode = nullptr;
        joinPrivateRoom = nullptr;
        toast = nullptr;
        shopData = nullptr;
        dailyBonusData = nullptr;
        enableDailyBonus = nullptr;
        economy = nullptr;
    }
};

}  // namespace QZSDK_
