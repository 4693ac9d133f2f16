#pragma once
// The telemetry rows and analytics events of the emote panel's buttons.

#include <functional>
#include <string>
#include <vector>

#include "ads/features/ParamPair.h"

namespace Korvel::ChatTelemetry {

/// The running match's game id for the emote events; installed by the scene wiring, "" while none is.
inline std::function<std::string()> currentGameId;

/// A "button" row: ("button", 1, kingdom, "", classs, "", "", false).
void CountButton(const std::string& kingdom, const std::string& classs);
/// An analytics event through the features hub; nothing when there is no hub.
void LogEvent(const std::string& name, const std::vector<StandaloneFeatures::ParamPair<>>& params);
/// The "emote_click" event of an emote or text picked in the panel.
void LogEmoteClick(const std::string& emoteName);

}  // namespace Korvel::ChatTelemetry
