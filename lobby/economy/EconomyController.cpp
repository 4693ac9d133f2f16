#include "lobby/economy/EconomyController.h"

#include "engine/core/Bind.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

void EconomyController::SetEconomyData(const std::string& minimumBucketName, const platform::json::Tree& bucketMapping,
                                       bool economyEnable, std::int64_t coins) {
    m_EconomyData.emplace(minimumBucketName, bucketMapping, economyEnable, coins);
}

std::int64_t EconomyController::GetCoins() const {
    return m_EconomyData ? m_EconomyData->coins() : 0;
}

void EconomyController::Awake() {
    if (!ClaimInstance()) return;
    winnings_ = KorvelGameRoom::OnCreditWinnings.Add(engine::Bind(this, &EconomyController::CreditWinnings));
}

void EconomyController::CreditWinnings(std::int64_t coins) {
    AddCoins(coins, false);
}

void EconomyController::OnDestroy() {
    KorvelGameRoom::OnCreditWinnings.Remove(winnings_);
}

void EconomyController::AddCoins(std::int64_t coins, bool withAnimation) {
    if (m_EconomyData && !withAnimation) m_EconomyData->AddCoins(coins);
}

void EconomyController::DeductCoins() {
    if (m_EconomyData) m_EconomyData->DeductCoins();
}

bool EconomyController::HasEnoughCoinsToStartBet() const {
    return !m_EconomyData || m_EconomyData->HasEnoughCoinsToStartBet();
}

std::int64_t EconomyController::GetWinningAmount() const {
    return m_EconomyData ? 2 * m_EconomyData->CurrentBetAmount : 0;
}

std::int64_t EconomyController::GetLossingingAmount() const {
    return m_EconomyData ? -m_EconomyData->CurrentBetAmount : 0;
}

bool EconomyController::ShouldShowCoinsWon() const {
    return m_EconomyData && m_EconomyData->StakeOf(m_EconomyData->CurrentBucketName) > 0;
}

namespace {

void CountWalk(const char* button, bool moved) {
    QZ::Count({.counter = "button", .kingdom = button, .phylum = moved ? "True" : "False"});
}

}  // namespace

void EconomyController::NextSkill() {
    if (!m_EconomyData) return;
    CountWalk("bet_plus", m_EconomyData->TryGotoNextSkill());
}

void EconomyController::PreviousSkill() {
    if (!m_EconomyData) return;
    CountWalk("bet_minus", m_EconomyData->TryGotoPreviousSkill());
}

}  // namespace LOBBY
