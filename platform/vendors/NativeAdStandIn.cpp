#include "platform/vendors/NativeAdStandIn.h"

namespace platform::vendors {

void NativeAdStandIn::Load() {
    ++loadRequests_;
    OnFailed.Raise("no fill");
}

}  // namespace platform::vendors
