#pragma once
// A hand's summary: its card points and its number of jacks.

namespace Korvel {

struct KVData {
    int totalPoints = 0;
    int jackCount = 0;
};

}  // namespace Korvel
