#include "lobby/LobbyTopManager.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "ads/networks/WatchAdsController.h"
#include "app/util/Utils.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "lobby/economy/EconomyController.h"
#include "sdk/session/VerdoCache.h"

namespace LobbyTop {

namespace {

std::int64_t CachedCoins() {
    const std::string text = VerdoCache::Coins();
    std::int64_t coins = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), coins);
    return error == std::errc() && end == text.data() + text.size() ? coins : 0;
}

}  // namespace

void LobbyTopManager::Awake() {
    if (!instanse.TryClaim(this)) {
        engine::Object::Destroy(gameObject());
        return;
    }
    StandaloneFeatures::WatchAdsController::refreshCoinsSink = engine::Bind(this, &LobbyTopManager::SetCoins, false);
}

void LobbyTopManager::OnDestroy() {
    if (instanse.get() != this) return;
    StandaloneFeatures::WatchAdsController::refreshCoinsSink = nullptr;
    instanse.Release(this);
}

void LobbyTopManager::SetCoins(bool fromCache) {
    std::int64_t coins = CachedCoins();
    if (!fromCache) {
        const LOBBY::EconomyController* wallet = LOBBY::EconomyController::Instance();
        coins = wallet ? wallet->GetCoins() : 0;
    }
    if (m_CoinsCount) m_CoinsCount->SetText(Korvel::Utils::GetLocaleNumber(coins, coins > 999999));
}

}  // namespace LobbyTop
