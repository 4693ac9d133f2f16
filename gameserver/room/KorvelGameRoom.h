#pragma once
// The card game's room of the online session. Its class state names the room the player is in for the table's
// telemetry; an offline table leaves both at their defaults.

#include <string>

class KorvelGameRoom {
public:
    /// A room code other than "default" was joined.
    static inline bool isPrivateTable = false;
    /// The running game's instance id; empty until the server has sent it.
    static inline std::string roomInstanceID;
};
