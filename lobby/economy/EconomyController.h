#pragma once
// The coin wallet and stake buckets: a persistent manager that mirrors the backend's wallet in memory from the
// login hand-over on. Before the hand-over there is no economy record and every question answers neutrally.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "lobby/economy/EconomyData.h"

namespace LOBBY {

class EconomyController final : public engine::Singleton<EconomyController> {
public:
    static EconomyController* Instance() { return instance.get(); }

    void SetEconomyData(const std::string& minimumBucketName, const platform::json::Tree& bucketMapping,
                        bool economyEnable, std::int64_t coins);
    /// The economy record; none until the login delivered it.
    const std::optional<EconomyData>& Data() const { return m_EconomyData; }

    std::int64_t GetCoins() const;
    /// Adds to the wallet; an animated credit adds nothing.
    void AddCoins(std::int64_t coins, bool withAnimation);
    /// Takes the current stake from the wallet.
    void DeductCoins();
    bool HasEnoughCoinsToStartBet() const;
    std::int64_t GetWinningAmount() const;
    std::int64_t GetLossingingAmount() const;
    bool ShouldShowCoinsWon() const;
    void NextSkill();
    void PreviousSkill();

protected:
    /// Claims the instance and takes the online room's winnings while it lives.
    void Awake() override;
    void OnDestroy() override;

private:
    void CreditWinnings(std::int64_t coins);
    std::optional<EconomyData> m_EconomyData;
    engine::Subscription winnings_;
};

}  // namespace LOBBY
