#pragma once
// The backend's friends answer: friends known through the social network and guest friends, each by player id,
// and the friend requests sent and received.

#include <any>
#include <map>
#include <memory>
#include <string>

#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "sdk/api/ConvertOnce.h"

namespace QZ {

struct FriendData {
    std::string pid;
    bool isOnline = false;
    platform::json::Tree _gameData = platform::json::Tree::object();
    platform::json::Tree friendData;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("isOnline", isOnline);
        v("_gameData", _gameData);
        v("friendData", friendData);
    }
};

/// A friend known through the social network; its game data is read into the game's type on first use.
struct FbFriendData {
    std::string snid, pid;
    bool isOnline = false;
    platform::json::Tree friendData;

    /// friendData as T, converted on the first call and kept; null when it does not convert. A later call for
    /// another type throws std::bad_any_cast.
    template <class T>
    std::shared_ptr<T> getGameFbFriendData() {
        return ConvertOnce<T>(friendData, _gameData);
    }

    template <class V>
    void Visit(V& v) {
        v("snid", snid);
        v("pid", pid);
        v("isOnline", isOnline);
        v("friendData", friendData);
    }

private:
    std::any _gameData;
};

struct FriendRequests {
    std::map<std::string, FriendData> sent, received;
    template <class V>
    void Visit(V& v) {
        v("sent", sent);
        v("received", received);
    }
};

struct PlayerFriends {
    std::map<std::string, FbFriendData> fbFriends;
    std::map<std::string, FriendData> guestFriends;
    FriendRequests friendRequests;
    template <class V>
    void Visit(V& v) {
        v("fbFriends", fbFriends);
        v("guestFriends", guestFriends);
        v("friendRequests", friendRequests);
    }
};

struct PlayerFriendsResponse {
    std::string pid;
    PlayerFriends friends;
    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("friends", friends);
    }
};

}  // namespace QZ
