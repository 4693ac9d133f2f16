#include "online/ui/KVLastHandPanelMP.h"

namespace KorvelMP {

void KVLastHandPanelMP::Awake() {
    Instance.Claim(this);
}

void KVLastHandPanelMP::OnDestroy() {
    Instance.Release(this);
}

}  // namespace KorvelMP
