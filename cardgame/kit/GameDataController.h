#pragma once
// Makes fresh match states for the controller.

#include "cardgame/kit/IGameData.h"
#include "engine/core/Behaviour.h"

namespace ZUNDRA_KIT {

class GameDataController : public engine::Behaviour {
public:
    void Init() { gameData = PrepareData(); }
    /// A fresh, empty match state.
    virtual GameDataStateRef PrepareData() = 0;

    GameDataStateRef gameData;

protected:
    GameDataController() = default;
    GameDataController(const GameDataController&) = default;
};

}  // namespace ZUNDRA_KIT
