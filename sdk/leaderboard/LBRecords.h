#pragma once
// The backend's leaderboard answers: all current boards by type, each with the board, its previous board, the
// player's rank and points and the listed rows.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "sdk/api/ConvertOnce.h"

namespace QZ {

struct PlayerLBRefData {
    std::string lbid, listType;
    std::int64_t assignDate = 0;
    std::string type, bucket, level;
    std::int64_t start = 0, end = 0;
    bool closed = false;
    std::map<std::string, std::int64_t> rewards;
    std::string prev_lbid;
    std::int64_t final_points = 0, final_position = 0;

    template <class V>
    void Visit(V& v) {
        v("lbid", lbid);
        v("listType", listType);
        v("assignDate", assignDate);
        v("type", type);
        v("bucket", bucket);
        v("level", level);
        v("start", start);
        v("end", end);
        v("closed", closed);
        v("rewards", rewards);
        v("prev_lbid", prev_lbid);
        v("final_points", final_points);
        v("final_position", final_position);
    }
};

/// One listed row; its game data is read into the game's type on first use.
struct LBPlayer {
    std::string pid;
    std::int64_t points = 0;
    platform::json::Tree metaData;

    /// metaData as T, converted on the first call and kept; null when it does not convert. A later call for
    /// another type throws std::bad_any_cast.
    template <class T>
    std::shared_ptr<T> getMetaData() {
        return ConvertOnce<T>(metaData, _metaDataCache);
    }

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("points", points);
        v("metaData", metaData);
    }

private:
    std::any _metaDataCache;
};

struct LeaderboardResponse {
    PlayerLBRefData lBRef, prevLbRef;
    std::int32_t position = 0;
    std::int64_t points = 0;
    std::vector<LBPlayer> positions;

    template <class V>
    void Visit(V& v) {
        v("lBRef", lBRef);
        v("prevLbRef", prevLbRef);
        v("position", position);
        v("points", points);
        v("positions", positions);
    }
};

struct LBFetchResponse {
    std::string pid;
    std::map<std::string, LeaderboardResponse> leaderboards;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("leaderboards", leaderboards);
    }
};

}  // namespace QZ
