#include "gameserver/room/KorvelGameRoom.h"
