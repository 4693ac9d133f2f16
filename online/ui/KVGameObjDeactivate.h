#pragma once
// Hides its own object when an animation event asks.

#include "engine/core/Behaviour.h"

namespace KorvelMP {

class KVGameObjDeactivate final : public engine::Behaviour {
public:
    void DeactivateGameObj();
};

}  // namespace KorvelMP
