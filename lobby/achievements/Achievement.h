#pragma once
// An achievement of the scene data: its tracked properties, each with badge steps, and the arithmetic that turns
// a property's saved count into badges. Every operation reads and writes the running manager's save record.

#include <map>
#include <string>
#include <vector>

#include "lobby/achievements/AchievementData.h"

namespace LOBBY {

enum class AchievemetState { InProgress = 0, Unlocked = 1, Completed = 2 };

/// One badge step; `unlockValue` events beyond the previous step earn it.
struct BadgeClass {
    BadgeProperty currentBadge = BadgeProperty::None;
    int unlockValue = 0;
    std::string nameValue;
    std::string descripton;
};

class AchievementProperty {
public:
    AllAchievementPropertyIDs ID = AllAchievementPropertyIDs::WIN_GAME;
    int UnlockValue = 0;             // the threshold when there are no badges
    std::vector<BadgeClass> Badges;  // lowest first
    BadgeProperty CurrentBadge = BadgeProperty::None;
    BadgeProperty NextBadge = BadgeProperty::None;
    int tempPlayerAchievementStat = 0;

    void Initialise();
    void SetUnlockValue();
    /// The threshold of the badge being worked toward; -1 when there is none.
    int GetUnlockValue() const;
    int GetVal() const;
    /// Earns every badge that `value` covers; true when one was earned or the top badge is held.
    bool HasBeenUnlocked(int value);
    bool IsAchievementCompleted() const;
    void GetNameAndDesc(BadgeProperty badge, std::string& name, std::string& desc) const;
    void SetBadge(BadgeProperty badge) { CurrentBadge = badge; }

private:
    std::map<BadgeProperty, int> UnlockBadgesList;
};

class Achievement {
public:
    std::string Name;
    std::string Description;
    std::vector<AchievementProperty> Properties;
    AchievemetState currentState = AchievemetState::InProgress;
    bool IsUnlocked = false;

    void Initialise();
    void CheckAchievementCompleted();
    bool HasBeenUnlocked();
    bool CheckAnimationPending();
    /// Clears the pending-animation flags of every property.
    void SetIsAnimationPending();
    float CalculatePercentage() const;
};

}  // namespace LOBBY
