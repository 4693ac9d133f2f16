#pragma once
// Owns the player's achievement progress for the run: loads (or migrates) the save file, takes the game's
// achievement events, awards badges, feeds the achievement reminder and writes the file after every change.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "lobby/achievements/Achievement.h"

namespace LOBBY {

/// What an in-game notification card shows for one achievement event.
struct AchievementCard {
    int badgeIcon = 0;  // 1..3 the badge, 0 disabled
    std::string description;
    int completionCount = 0;
    int totalCount = 0;
    AllAchievementPropertyIDs id = AllAchievementPropertyIDs::WIN_GAME;
    bool unlocked = false;
};

class AchievementManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<AchievementManager> instance;

    /// One achievement event: counts it, may award a badge, shows a card, records telemetry and saves.
    void IncreamentProperty(AllAchievementPropertyIDs id);
    /// Opens the achievements panel and plays the pending unlocks, or runs the callback when there are none.
    void CheckAndShowToast(std::function<void()> pendingCallback);

    bool LoadAchievementData();
    void CopySaveData(const AchievementData& older);
    void PopulateProperties();
    void InitialiseValues();
    void CheckForAchievementsUnlock();
    void SaveIntoJson();
    /// Ends the unlock animations (the panel is closing), clears the achievement reminder and saves.
    void ClearUnlockObj();

    // Scene data.
    std::vector<Achievement> AllAchievements;
    std::string saveFilename = "KV_Achievement";
    std::string primarysaveFilename = "KV_Achievement2";
    std::string newSaveName = "KV_Achievement3.txt";
    int maxCap = 5;

    std::string DataLocation, PrimaryDataLocation, newDataLocation;
    NewAchievementData NewAchData;
    bool IsAchievementManagerReady = false;
    bool isDirectlyLoadedfromNotification = false;
    bool canShowPopup = false;
    bool firstTimeLaunch = false;

    /// Raised for every achievement event that reaches an achievement; the card controller shows it.
    engine::Event<const AchievementCard&> OnAchievementNotification;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void PopulateAchievements();
    void ShowAchievementsInOrder();
    engine::Routine UnlockAchievements();
    void ClearAchievementReminder();

    std::deque<int> unLockedObj;  // indexes into AllAchievements waiting for their unlock to be shown
};

}  // namespace LOBBY
