/*
 * Writes a coin count as text, switching to the short form at 1,000,000.
 */
#include "app/ui/CoinPanel.h"

#include "app/util/Utils.h"

namespace Korvel {

void CoinPanel::SetCoins(std::int64_t coinCount) {
    if (m_CoinsCount) m_CoinsCount->SetText(Utils::GetLocaleNumber(coinCount, coinCount > 999999));
}

}  // namespace Korvel
