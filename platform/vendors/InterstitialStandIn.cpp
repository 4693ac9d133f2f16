#include "platform/vendors/InterstitialStandIn.h"

#include "engine/storage/Log.h"

namespace platform::vendors {

void InterstitialStandIn::Load() {
    ++loadRequests_;
    ready_ = true;
    OnLoaded.Raise();
}

bool InterstitialStandIn::Show(const std::string& placement) {
    if (!ready_) return false;
    ready_ = false;
    ++shows_;
    lastPlacement_ = placement;
    engine::Debug::Log("[" + network_ + "] interstitial shown" + (placement.empty() ? "" : " at " + placement));
    OnOpened.Raise(placement);
    OnClosed.Raise();
    return true;
}

}  // namespace platform::vendors
