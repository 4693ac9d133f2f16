/*
 * Fixes a row's time when the row is constructed and later joins its fields into one line, so a
 * row serialized long after recording still carries the second it was made.
 */
#include "telemetry/stats/StatsCounter.h"

#include <charconv>
#include <iterator>

#include "engine/time/DateTime.h"
#include "telemetry/stats/GlobalVariables.h"

namespace QZ {

StatsBase::StatsBase() : timestamp(engine::DateTime::UtcNow().ToUnixSeconds()) {}

std::string StatsCounter::serialize() const {
    const char sep = GlobalVariables::STATS_FIELD_SEPARATOR[0];
    // Sized for the longest values, "-2147483648" (11 characters) and a negative 64-bit number
    // (20), so to_chars cannot run out of room and its error code needs no check.
    char countText[12], timeText[21];
    const auto countEnd = std::to_chars(countText, std::end(countText), count).ptr;
    const auto timeEnd = std::to_chars(timeText, std::end(timeText), timestamp).ptr;
    std::string row;
    // The last 12 counts the separators between 13 fields.
    row.reserve(counter.size() + kingdom.size() + phylum.size() + classs.size() + family.size() + genus.size() +
                country.size() + city.size() + isp.size() + clientversion.size() + sessionid.size() + 12 + 21 + 12);
    row.append(counter).append(1, sep).append(countText, countEnd).append(1, sep);
    row.append(kingdom).append(1, sep).append(phylum).append(1, sep).append(classs).append(1, sep);
    row.append(family).append(1, sep).append(genus).append(1, sep).append(timeText, timeEnd).append(1, sep);
    row.append(country).append(1, sep).append(city).append(1, sep).append(isp).append(1, sep);
    row.append(clientversion).append(1, sep).append(sessionid);
    return row;
}

}  // namespace QZ
