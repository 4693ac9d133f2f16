#pragma once
// One card of the live-match lobby: an invented match with its players, its per-game scores and totals, and a
// viewer count that drifts while the card is on screen. A tap hands the match to the live-match holder and
// opens its game scene.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace RIZUVO {

/// The made-up scores of one card: c columns over g games, and the totals the card shows.
struct InventedScores {
    std::vector<std::vector<int>> perGame;  ///< [game][column]
    std::vector<std::vector<int>>
        bagPerGame;                       ///< [game][column]; 0 without fractional scores or after a negative score
    std::vector<int> totals;              ///< per column, the sum truncated toward zero
    std::vector<float> fractionalTotals;  ///< per column

    /// Draws the scores and bag scores and adds them up: a game with a score s >= 0 and bag b adds the number
    /// "s.b" (7 and 3 add 7.3, 7 and 12 add 7.12); a negative score adds itself and drops its bag.
    static InventedScores Make(int columns, int games, int minScore, int maxScore, bool fractional, int minBag,
                               int maxBag);
    /// The totals from given scores.
    void Add(bool fractional);
};

/// A number with one decimal and digit grouping: 1234.5 as "1,234.5", 12 as "12.0".
std::string FormatN1(double value);

class MatchInfo final : public engine::Behaviour {
public:
    static constexpr const char* SCORE_TAG = "TV_Player_Score";

    void Init(int index, bool isTeamPlay, int totalPlayersNum, const std::string& gameName, int minScoreLimit,
              int maxScoreLimit, bool hasFractionalScore, int minBagScore, int maxBagScore, int gameCount,
              const std::string& sceneToLoad, engine::ScreenOrientation orientation);
    /// One viewer-count step: shows the count (never below 0), then moves it by -10..9 for the next step.
    void SetViewCount();

    engine::Handle<engine::GameObject> TeamConfig, TwoPlayerConfig, ThreePlayerConfig, FourPlayerConfig,
        FivePlayerConfig;
    engine::Handle<engine::Button> MainButton;
    engine::Handle<engine::Text> Views;
    engine::Handle<engine::Text> GameName;
    int viewCount = 0;
    engine::Handle<engine::GameObject> ConfigurationObj;

    // What Init made, handed to the holder on a tap.
    std::string gameName;
    /// The layout's avatar widgets (objects with an AvatarUI), in layout order.
    std::vector<engine::Handle<engine::GameObject>> avatars;
    std::vector<engine::Handle<engine::Text>> scoreLabels;
    InventedScores scores;
    int minScoreLimit = 0, maxScoreLimit = 0, gameCount = 0;
    std::string sceneToLoad;
    engine::ScreenOrientation orientation = engine::ScreenOrientation::Portrait;
    /// Seconds between viewer-count steps, drawn once per card.
    float viewStep = 0;

private:
    void OnDisable() override;
    void OnTapped();
};

}  // namespace RIZUVO
