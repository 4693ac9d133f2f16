#pragma once
// Telemetry rows: a row knows its creation second and writes itself as one text line.

#include <cstdint>
#include <string>

#include "telemetry/stats/IPushToServerEvents.h"

namespace QZ {

class StatsBase : public IPushToServerEvents {
public:
    StatsBase();
    bool Init() { return true; }

    std::int64_t timestamp;  // whole UTC seconds at construction
};

/// A counter row: 13 comma-joined fields, the seven call arguments, the time and the device and session fields.
class StatsCounter final : public StatsBase {
public:
    std::string serialize() const override;

    std::string counter;
    int count = 0;
    std::string kingdom, phylum, classs, family, genus;
    std::string clientversion, sessionid;
    std::string country, city, isp;
};

}  // namespace QZ
