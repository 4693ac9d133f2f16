#pragma once
// One numbered batch of counter rows, written to its group file and uploaded as a unit.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/stats/StatsCounter.h"

namespace QZ {

struct CounterQueue {
    bool isAddedToFile = false;
    std::optional<std::string> filePath;
    bool isUploadedToServer = false;
    std::vector<std::shared_ptr<StatsBase>> cQueue;
    /// The batch text, made once by the first pass that needs it.
    std::optional<std::string> serializeData;
};

}  // namespace QZ
