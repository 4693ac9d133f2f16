#pragma once
// A seat that takes part in the bidding.

#include <functional>

namespace ZUNDRA_KIT {

class IPlayerCall {
public:
    virtual ~IPlayerCall() = default;
    /// The seat's bid in the current deal: -1 not asked yet, 0 passed, 16 and above a bid.
    virtual int Call() const = 0;
    virtual void Call(int value) = 0;
    /// The seat decides (at once, or after input or a wait), writes its answer into Call and calls `done` once.
    virtual void BidCall(std::function<void()> done) = 0;
};

}  // namespace ZUNDRA_KIT
