#pragma once
// The records carried inside protocol messages. Missing or null members read as empty.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace mg::common {

/// A seated player as the room reports him.
struct PlayerDisplayInfo {
    std::string pid;
    std::string name;
    std::int64_t mgChips = 0;
    std::map<std::string, std::string> gameData;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("name", name);
        v("mgChips", mgChips);
        v("gameData", gameData);
    }
};

struct PlayerDetailsToShow {
    std::string username;
    std::string profilePicURL;
    std::int32_t avatarIndex = 0;
    std::int32_t frameIndex = 0;

    template <class V>
    void Visit(V& v) {
        v("username", username);
        v("profilePicURL", profilePicURL);
        v("avatarIndex", avatarIndex);
        v("frameIndex", frameIndex);
    }
};

/// The looks of one player at the table.
struct PlayerInfo {
    std::string pid;
    std::optional<PlayerDetailsToShow> playerDetails;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("playerDetails", playerDetails);
    }
};

/// The wire card (suit name and rank), apart from the card kit's own card.
struct ICard {
    std::string cardType;
    std::int32_t value = 0;

    template <class V>
    void Visit(V& v) {
        v("cardType", cardType);
        v("value", value);
    }
};

/// One card of a finished trick.
struct PlayedCard {
    std::string pid;
    std::optional<ICard> card;
    bool playedAsTrump = false;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("card", card);
        v("playedAsTrump", playedAsTrump);
    }
};

struct RoomInfo {
    std::string modeId;
    std::vector<std::int32_t> boot;
    std::vector<std::int32_t> reward_mx;
    std::int32_t bucketId = 0;
    std::string roomCode;
    std::map<std::string, std::string> labels;

    template <class V>
    void Visit(V& v) {
        v("modeId", modeId);
        v("boot", boot);
        v("reward_mx", reward_mx);
        v("bucketId", bucketId);
        v("roomCode", roomCode);
        v("labels", labels);
    }
};

struct GameStartInfo {
    std::map<std::string, std::string> gameData;

    template <class V>
    void Visit(V& v) {
        v("gameData", gameData);
    }
};

/// One player's result (the name is the protocol's).
struct PlayerPositon {
    std::int32_t pos = 0;
    std::optional<PlayerDisplayInfo> player;
    std::int64_t winnings = 0;
    std::int64_t xp = 0;
    std::int64_t level = 0;
    std::int64_t levelUpBonus = 0;
    std::string chestRewardType;

    template <class V>
    void Visit(V& v) {
        v("pos", pos);
        v("player", player);
        v("winnings", winnings);
        v("xp", xp);
        v("level", level);
        v("levelUpBonus", levelUpBonus);
        v("chestRewardType", chestRewardType);
    }
};

struct GameEndResult {
    GameEndResult() = default;
    explicit GameEndResult(std::vector<PlayerPositon> positions) : playerPositions(std::move(positions)) {}

    std::vector<PlayerPositon> playerPositions;

    template <class V>
    void Visit(V& v) {
        v("playerPositions", playerPositions);
    }
};

}  // namespace mg::common
