#pragma once
// The live-match lobby: after a short wait it lists one to five invented live matches, each a card made from a
// randomly picked template, and makes a fresh live-match holder for the card the player taps.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "offline/viewer/LiveMatchData.h"

namespace RIZUVO {

class MatchInfo;

class TvLobbyLoader final : public engine::Behaviour {
public:
    /// Back to the main lobby (the lobby's back button).
    void GoBack();

    std::vector<LiveMatchData> AllMatchData;
    engine::Handle<MatchInfo> MatchInfoPrefab;
    engine::Handle<engine::Transform> Content;
    engine::Handle<engine::Text> WaitTxt;
    engine::Handle<engine::GameObject> MatchDataHolder;

    /// The cards listed so far.
    std::vector<engine::Handle<MatchInfo>> cards;
    /// The wait before the listing, drawn when the lobby starts.
    float waitSeconds = 0;

private:
    void Start() override;
    engine::Routine ListMatches();
};

}  // namespace RIZUVO
