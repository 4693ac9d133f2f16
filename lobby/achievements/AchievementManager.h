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
#include "engine/core/InterfaceRef.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/achievements/Achievement.h"
#include "lobby/achievements/IAchievementList.h"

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
    /// The content position that brings `child` into the scroll view.
    static engine::Vector2 GetSnapToPositionToBringChildIntoView(const engine::ScrollRect* scroll,
                                                                 const engine::Transform* child);
    /// The medal picture of a badge on `image`.
    void SetMedals(engine::Image* image, BadgeProperty badge) const;
    /// The progress-fill picture of a badge on `image`.
    void SetProgressBarIcon(engine::Image* image, BadgeProperty badge) const;

    // Scene buttons and test hooks; nothing in the game calls them.
    /// Orders the achievements by their progress, most advanced first, the completed ones last; the rows keep
    /// their achievements.
    void SortAchievements();
    /// One MINI_ROUND_WIN event.
    void DeleteSaveFile();
    /// Shows a test achievement card.
    void SetGameNotif();
    /// Queues a test watch-ads card.
    void SetAdsNotif();
    /// Writes the current file as compact JSON.
    void SaveAchievementData();
    /// Deletes the oldest file.
    void RemoveSavedAchievementData();

    // Scene data.
    std::vector<Achievement> AllAchievements;
    std::string saveFilename = "KV_Achievement";
    std::string primarysaveFilename = "KV_Achievement2";
    std::string newSaveName = "KV_Achievement3.txt";
    int maxCap = 5;
    engine::Handle<engine::Transform> AchievementItemHolder;  // the list's content; rows go under it
    engine::Handle<engine::GameObject> AchievementItem;       // the row template
    engine::Handle<engine::Transform> AchievementToastUnlockedItemHolder;
    engine::Handle<engine::ScrollRect> scrollRef;
    float scrollAnimationValue = -900;           // rows anchored below this are scrolled into view before they animate
    engine::Handle<engine::GameObject> animObj;  // the shared animation object every row gets
    // Pictures (sprite ids): the medal states, the medals, the progress fills and a completed row's background.
    std::string DisabledIconMedal, ActiveIconMedal, AchievedIconMedal;
    std::string BrozeImage, SilverMedalImage, goldImage;
    std::string progressIconBronze, progressIconSilver, progressIconGold;
    std::string BG;

    std::string DataLocation, PrimaryDataLocation, newDataLocation;
    NewAchievementData NewAchData;
    bool IsAchievementManagerReady = false;
    bool isDirectlyLoadedfromNotification = false;
    bool canShowPopup = false;
    bool firstTimeLaunch = false;

    /// Raised for every achievement event that reaches an achievement; the card controller shows it.
    engine::Event<const AchievementCard&> OnAchievementNotification;
    /// Raised to queue a watch-ads card: its text and its button's action.
    engine::Event<const std::string&, const std::function<void()>&> OnWatchAdsNotification;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void PopulateAchievements();
    void ShowAchievementsInOrder();
    engine::Routine UnlockAchievements();
    /// The row when it is shown, scrolled into view; null for a row that is gone or hidden.
    IAchievementRow* NextRowInView(IAchievementRow* row) const;
    void ClearAchievementReminder();

    // Rows waiting for their earned-badge animation.
    std::deque<engine::InterfaceRef<IAchievementRow>> unLockedObj;
    engine::InterfaceRef<IAchievementRow> inFlight_;  // the row whose animation plays
    engine::RoutineId unlocking_{};                   // the routine that plays the queue
    engine::Handle<engine::Transform> scrollPos;
};

}  // namespace LOBBY
