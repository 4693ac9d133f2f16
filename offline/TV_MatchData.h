#pragma once
// The live-match holder: carries a match picked in the live-match lobby across the scene change into the table,
// which then seats four bots, and whose exit returns to the live-match lobby. It survives scene changes and
// exists at most once.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Screen.h"

namespace RIZUVO {

class TV_MatchData final : public engine::Singleton<TV_MatchData> {
public:
    static inline const std::string TVSceneName = "rizuvo_game_scene";
    static constexpr const char* kNoInternet = "No Internet ! To watch Live match connect to Internet.";

    /// A holder exists and a match was picked: the table in the scene being opened is a watched match.
    static bool Watching() { return instance && instance->HasLiveMatchData; }

    /// Stores copies of the lists and values, moves each avatar widget under the holder so that it survives the
    /// scene change, and marks the match as picked.
    void SetData(const std::string& gameName, const std::vector<engine::Handle<engine::GameObject>>& allAvatars,
                 const std::vector<std::vector<int>>& allScoresPerGame, const std::vector<float>& allScores,
                 const std::vector<std::vector<int>>& allBagScoresPerGame, int minScore, int maxScore, int games,
                 int viewCount, const std::string& sceneName, engine::ScreenOrientation orientation);
    /// Without a network: the toast and back to the main lobby. Returns whether the network is there.
    bool CheckInternet();
    /// The time watched so far, to the debug log.
    void CalculateAndSendStreamTime(const std::string& prefix);
    void DestroySelf();

    bool HasLiveMatchData = false;
    std::string CurrentGameName;
    engine::Handle<engine::GameObject> FakeLoader;
    engine::Handle<engine::GameObject> OverlayButton;
    std::vector<engine::Handle<engine::GameObject>> AllAvatars;
    std::vector<std::vector<int>> AllScoresPerGame;
    std::vector<float> AllScores;
    std::vector<std::vector<int>> AllBagScoresPerGame;
    int minScoreLimit = 0;
    int maxScoreLimit = 0;
    int gameCount = 0;
    int ViewCount = 0;
    std::function<void()> OnLoadComplete;
    double StreamStartTime = 0;
    std::string CurrentSceneName;
    engine::ScreenOrientation CurrentSceneOrientation = engine::ScreenOrientation::Portrait;

    /// How the holder returns to the main lobby; the app frame above the table installs it.
    static inline std::function<void()> loadMainMenu;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace RIZUVO
