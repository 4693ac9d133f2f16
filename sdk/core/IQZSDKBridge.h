#pragma once
// The seam through which the SDK may ask the game for its own figures; the game hands its implementation to
// QZSDK::Init.

#include <cstdint>

namespace QZ {

class IQZSDKBridge {
public:
    virtual ~IQZSDKBridge() = default;
    virtual std::int64_t GetGamesPlayed() = 0;
    virtual std::int64_t GetGamesWon() = 0;
};

}  // namespace QZ
