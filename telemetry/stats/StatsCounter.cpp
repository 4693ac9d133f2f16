#include "telemetry/stats/StatsCounter.h"

#include "engine/time/DateTime.h"
#include "telemetry/stats/GlobalVariables.h"

namespace QZ {

StatsBase::StatsBase() : timestamp(engine::DateTime::UtcNow().ToUnixSeconds()) {}

std::string StatsCounter::serialize() const {
    const std::string sep = GlobalVariables::STATS_FIELD_SEPARATOR;
    return counter + sep + std::to_string(count) + sep + kingdom + sep + phylum + sep + classs + sep + family + sep +
           genus + sep + std::to_string(timestamp) + sep + country + sep + city + sep + isp + sep + clientversion +
           sep + sessionid;
}

}  // namespace QZ
