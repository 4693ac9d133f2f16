#include "gameserver/client/Korvel_MG.h"

mg::MiniGame& Korvel_MG::Get() {
    static mg::MiniGame session(GAME_ID, "");
    return session;
}
