#pragma once
// The clock readings the batching channels share: whole UTC seconds and timer periods from float seconds.

#include <chrono>
#include <cstdint>

#include "engine/time/DateTime.h"

namespace QZ {

inline std::int64_t NowSeconds() {
    return engine::DateTime::UtcNow().ToUnixSeconds();
}

inline std::chrono::milliseconds Period(float seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0f));
}

}  // namespace QZ
