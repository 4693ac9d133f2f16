#pragma once
// Makes the fresh state of a classic offline match. When it wakes it also has every session save hand the match's
// game id to the reminder scheduler, which offers to resume the match.

#include "cardgame/kit/GameDataController.h"
#include "cardgame/rules/KorvelGameData.h"

namespace Korvel {

class KorvelGameDataController final : public ZUNDRA_KIT::GameDataController {
public:
    /// Trump, pair holder and top bidder -1, every collection present and empty, no ids.
    ZUNDRA_KIT::GameDataStateRef PrepareData() override { return std::make_shared<KorvelGameData>(); }

    /// Gives a scheduler that has no classic game id yet the state's id.
    static void HandGameIdToScheduler(const ZUNDRA_KIT::IGameData& state);

private:
    void Awake() override;
};

}  // namespace Korvel
