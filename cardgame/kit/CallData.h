#pragma once
// A bid and the seat holding it.

namespace ZUNDRA_KIT {

struct CallData {
    int playerIndex = -1;
    int call = 0;
};

}  // namespace ZUNDRA_KIT
