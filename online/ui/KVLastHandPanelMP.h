#pragma once
// The online table's last-trick panel: a window the last-hand button opens over the table. The trick's cards
// and the seats' slots in it come with the bidding work.

#include "app/ui/CommonPanel.h"
#include "engine/core/Instance.h"

namespace KorvelMP {

class KVLastHandPanelMP final : public Korvel::CommonPanel {
public:
    static inline engine::SceneInstance<KVLastHandPanelMP> Instance;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace KorvelMP
