/*
 * Loads the stored coin total on start and stores each change before redrawing the label.
 */
#include "cardgame/kit/CoinSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"

namespace ZUNDRA_KIT {

void CoinSystem::Awake() {
    instance.Claim(this);
}

void CoinSystem::OnDestroy() {
    instance.Release(this);
}

void CoinSystem::Start() {
    engine::Object::DontDestroyOnLoad(gameObject());
    // Without a stored total the initial 1000 is shown, but it is not stored until the first add
    // or deduct.
    if (engine::PlayerPrefs::HasKey(kCoinDataKey)) TotalCoins = engine::PlayerPrefs::GetInt(kCoinDataKey);
    Show();
}

void CoinSystem::AddCoins() {
    TotalCoins += 2 * m_Cost;
    StoreAndShow();
}

void CoinSystem::DeductCoins() {
    // At the default cost of 200, 600 coins become 500, not 400.
    TotalCoins = std::max(kFloor, TotalCoins - m_Cost);
    StoreAndShow();
}

void CoinSystem::StoreAndShow() {
    engine::PlayerPrefs::SetInt(kCoinDataKey, TotalCoins);
    Show();
}

void CoinSystem::Show() {
    if (m_CoinText) m_CoinText->SetText(std::to_string(TotalCoins));
}

}  // namespace ZUNDRA_KIT
