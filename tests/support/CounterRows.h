#pragma once
// The recorder's rows that begin with a prefix, cut to their seven counter fields (counter, count, kingdom,
// phylum, class, family, genus), so that tests compare what was counted and not the time or session after it.

#include <string>
#include <vector>

#include "telemetry/stats/StatsController.h"

namespace korvel::test {

inline std::vector<std::string> CounterRows(const QZ::StatsController& stats, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& row : stats.GetRecordedRows()) {
        if (!row.starts_with(prefix)) continue;
        std::size_t end = 0;
        for (int field = 0; field < 7 && end != std::string::npos; ++field) end = row.find(',', end + 1);
        out.push_back(row.substr(0, end));
    }
    return out;
}

}  // namespace korvel::test
