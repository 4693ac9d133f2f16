#pragma once
// The kit's own coin counter (stored under "CoinData"), with controls to add and spend coins. It is separate from
// the app's wallet and nothing else reads it.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Text.h"

namespace ZUNDRA_KIT {

class CoinSystem final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<CoinSystem> instance;
    static constexpr const char* kCoinDataKey = "CoinData";
    static constexpr int kFloor = 500;

    /// Adds twice the cost.
    void AddCoins();
    /// Takes the cost, never going below 500.
    void DeductCoins();

    int TotalCoins = 1000;
    int m_Cost = 200;
    engine::Handle<engine::Text> m_CoinText;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void StoreAndShow();
    void Show();
};

}  // namespace ZUNDRA_KIT
