#pragma once
// The looks of the four seats (avatar, frame, shown name) and the owned avatars and frames. Avatar ids 0..7 are
// the animated characters, ids from 500 the picture avatars (picture id - 500), -1 none; frame -1 is none.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Instance.h"

namespace AnimAvater {

class AvaterOfflineData {
public:
    static constexpr int selfId = 0;
    static constexpr int OldAvatarRange = 500;
    static constexpr const char* noAdsMessage = "No video ads available. Try again later.";
    static constexpr const char* noInternet = "Check your internet connection and try again";
    static inline std::uint8_t maxAdsFroAnimAvatar = 10;
    static inline std::uint8_t maxAdsForSpriteAvatar = 1;
    static inline std::uint8_t maxAdsFroFrame = 10;

    /// The one shared record, made on first use.
    static AvaterOfflineData& Instance();

    std::vector<std::string> parents = {"PlayerBottom", "PlayerRight", "PlayerTop", "PlayerLeft"};
    std::array<std::string, 4> playerNames;
    int editProfileIndex = 0;
    std::array<int, 8> AdsFroAnimAvatar = {15, 15, 10, 10, 20, 20, 20, 15};
    bool somethingChangeInStore = false;
    std::vector<int> AvatarUnlocks;
    std::vector<int> FrameUnlocks;
    std::vector<int> AvatarUsing;
    std::vector<int> FrameUsing;

    /// Back to a new run's record (tests).
    static void ResetForTests();

private:
    friend class engine::LazyInstance<AvaterOfflineData>;
    AvaterOfflineData() = default;
};

}  // namespace AnimAvater
