#pragma once
// A coin count on screen: grouped digits up to 999,999, then K, M or B with one optional decimal.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Korvel {

class CoinPanel final : public engine::Behaviour {
public:
    void SetCoins(std::int64_t coinCount);

    engine::Handle<engine::Text> m_CoinsCount;
};

}  // namespace Korvel
