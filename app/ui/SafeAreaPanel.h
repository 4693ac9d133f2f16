#pragma once
// Keeps a panel inside the screen's safe area vertically, read once when it starts.

#include "engine/core/Behaviour.h"

namespace Korvel {

class SafeAreaPanel final : public engine::Behaviour {
private:
    void Start() override;
};

}  // namespace Korvel
