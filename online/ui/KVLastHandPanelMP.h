#pragma once
// The online table's last-trick panel: a window the last-hand button opens over the table, showing the four cards
// of the last finished trick, each in the slot of the seat that played it.

#include <array>
#include <functional>
#include <vector>

#include "app/ui/CommonPanel.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "gameserver/messages/Records.h"
#include "online/cards/KVCardVisualMP.h"

namespace KorvelMP {

class KVLastHandPanelMP final : public Korvel::CommonPanel {
public:
    static inline engine::SceneInstance<KVLastHandPanelMP> Instance;

    /// The card slots by local seat 0..3.
    std::array<engine::Handle<KVCardVisualMP>, 4> playerCardVisualPosition;

    void SetLastHandPanel(const std::vector<mg::common::PlayedCard>& playedCards, int cardsCount);
    void SetLastHandPanelOnReconnection();
    /// The local seat of the first seat whose pid is `pid`, -1 when none.
    static int GetLocalPosIndex(const std::string& pid);
    void ShowPanel() { Show(); }
    /// Counts the close and hides the panel; `endCallback` (may be empty) runs once it has faded out.
    void HidePanel(std::function<void()> endCallback = {});

private:
    void Awake() override;
    void OnDestroy() override;
    void SetSlot(int slot, const KVCardMP& card);
};

}  // namespace KorvelMP
