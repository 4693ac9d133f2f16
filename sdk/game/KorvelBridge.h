#pragma once
// The game's answers to the SDK's questions about its figures: none are kept, so both are 0.

#include "sdk/core/IQZSDKBridge.h"

namespace QZSDK_ {

class KorvelBridge final : public QZ::IQZSDKBridge {
public:
    std::int64_t GetGamesPlayed() override { return 0; }
    std::int64_t GetGamesWon() override { return 0; }
};

}  // namespace QZSDK_
