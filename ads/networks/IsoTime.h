#pragma once
// Date-times as ISO 8601 text: "2026-01-01T09:30:00.000Z" in UTC, "2026-01-01T10:30:00.000+01:00" in local time.

#include <optional>
#include <string>

#include "engine/time/DateTime.h"

namespace StandaloneFeatures::IsoTime {

/// A UTC time with "Z", a local time with its offset from UTC.
std::string Format(const engine::DateTime& time);
/// Reads "yyyy-MM-ddTHH:mm:ss[.fff][Z|+HH:MM|-HH:MM]" (no zone: UTC); the instant comes back in UTC.
std::optional<engine::DateTime> Parse(const std::string& text);

}  // namespace StandaloneFeatures::IsoTime
