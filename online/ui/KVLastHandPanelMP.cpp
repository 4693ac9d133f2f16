/*
 * Fills the four card slots from a finished trick. A live trick comes with player ids, which
 * GetLocalPosIndex turns into seats; after a reconnection the same route is used if the plays were
 * kept, and otherwise the bare card list is laid out by index. Both routes draw through SetSlot.
 */
#include "online/ui/KVLastHandPanelMP.h"

#include <utility>

#include "online/cards/KVCardBuilderMP.h"
#include "online/match/KVGameMP.h"
#include "online/model/KVCardConverter.h"
#include "online/seats/KVPlayerMP.h"
#include "telemetry/stats/StatsController.h"

namespace KorvelMP {

void KVLastHandPanelMP::Awake() {
    Instance.Claim(this);
}

void KVLastHandPanelMP::OnDestroy() {
    Instance.Release(this);
}

// Returns the seat's own indexInPlayerPool, not its place in the players list, because the slots
// are numbered by that index.
int KVLastHandPanelMP::GetLocalPosIndex(const std::string& pid) {
    auto* game = KVGameMP::instance.get();
    if (!game) return -1;
    for (auto& seat : game->players)
        if (seat && seat->myPid == pid) return seat->indexInPlayerPool;
    return -1;
}

void KVLastHandPanelMP::SetSlot(int slot, const KVCardMP& card) {
    if (slot < 0 || slot >= static_cast<int>(playerCardVisualPosition.size())) return;
    KVCardVisualMP* view = playerCardVisualPosition[static_cast<std::size_t>(slot)].get();
    if (!view) return;
    // Without a builder the slot keeps the face it had, yet still gets its scale and style.
    if (auto* builder = KVCardBuilderMP::instance.get()) builder->SetupCard(*view, card);
    view->transform()->SetLocalScale({1, 1, 1});
    view->SetCardStyle(CardStyle::SIMPLE);
}

void KVLastHandPanelMP::SetLastHandPanel(const std::vector<mg::common::PlayedCard>& playedCards, int cardsCount) {
    // Every slot is switched on first, because an earlier three-card trick may have left one
    // hidden.
    for (auto& slot : playerCardVisualPosition)
        if (slot) slot->gameObject()->SetActive(true);
    // A single-hand trick has three cards: the top seat sits out.
    if (cardsCount == 3 && playerCardVisualPosition[2]) playerCardVisualPosition[2]->gameObject()->SetActive(false);
    for (const auto& entry : playedCards) {
        const int slot = GetLocalPosIndex(entry.pid);
        // A card whose player is no longer seated is skipped; passing -1 on would draw nothing
        // either.
        if (slot < 0) continue;
        SetSlot(slot, *KVCardConverter::IcardToKVCard(entry.card));
    }
}

void KVLastHandPanelMP::SetLastHandPanelOnReconnection() {
    auto* game = KVGameMP::instance.get();
    if (!game) return;
    // The trick with its players puts each card before the seat that played it; the bare list is in play order.
    if (!game->lastRoundPlays.empty())
        return SetLastHandPanel(game->lastRoundPlays, static_cast<int>(game->lastRoundPlays.size()));
    // Stops at the shorter of the seats and the slots; the card list may be shorter still, which
    // the next check covers.
    for (std::size_t i = 0; i < game->players.size() && i < playerCardVisualPosition.size(); ++i) {
        if (i >= game->playedCardsInLastRound.size() || !game->playedCardsInLastRound[i]) continue;
        const KVCardMP& card = *game->playedCardsInLastRound[i];
        // A Value of 0 stands for a seat without a card, so its slot is hidden instead of drawn.
        if (card.Value == 0) {
            if (playerCardVisualPosition[i]) playerCardVisualPosition[i]->gameObject()->SetActive(false);
            continue;
        }
        SetSlot(static_cast<int>(i), card);
    }
}

void KVLastHandPanelMP::HidePanel(std::function<void()> endCallback) {
    // The close is counted even when no end callback was given.
    if (auto* stats = QZ::StatsController::GetInstance())
        stats->Count("button", 1, "last_hand_close", "", "", "", "", false);
    Hide(std::move(endCallback));
}

}  // namespace KorvelMP
