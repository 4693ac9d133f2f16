#pragma once
// The card game's one client session, reachable from both tables.

#include <memory>

#include "gameserver/client/MiniGame.h"

class Korvel_MG {
public:
    static constexpr const char* GAME_ID = "korvel";

    /// The game's session, made on first use.
    static mg::MiniGame& Get();
};
