#pragma once
// Makes the fresh state of a classic offline match.

#include "cardgame/kit/GameDataController.h"
#include "cardgame/rules/KorvelGameData.h"

namespace Korvel {

class KorvelGameDataController final : public ZUNDRA_KIT::GameDataController {
public:
    /// Trump, pair holder and top bidder -1, every collection present and empty, no ids.
    ZUNDRA_KIT::GameDataStateRef PrepareData() override { return std::make_shared<KorvelGameData>(); }
};

}  // namespace Korvel
