#pragma once
// The saved achievement progress: the current record and the older one that is only read to migrate it.

#include <map>

#include "lobby/achievements/AllAchievementPropertyIDs.h"

namespace LOBBY {

/// Progress of one property id: the badge held and the events counted since it was earned.
struct SaveDataAchievement {
    SaveDataAchievement() = default;
    SaveDataAchievement(int value, BadgeProperty badge, bool pending)
        : savedBaddge(badge), Value(value), isAnimationPending(pending) {}

    BadgeProperty savedBaddge = BadgeProperty::None;
    int Value = 0;
    /// A badge was earned and its animation has not been shown yet.
    bool isAnimationPending = false;

    template <class V>
    void Visit(V& v) {
        v("isAnimationPending", isAnimationPending);
        v("savedBaddge", savedBaddge);
        v("Value", Value);
    }
};

struct NewAchievementData {
    std::map<AllAchievementPropertyIDs, SaveDataAchievement> PlayerAchievement;

    template <class V>
    void Visit(V& v) {
        v("PlayerAchievement", PlayerAchievement);
    }
};

/// The older record: counted events by id, without badges.
struct AchievementData {
    std::map<AllAchievementPropertyIDs, int> AllProperties;

    template <class V>
    void Visit(V& v) {
        v("AllProperties", AllProperties);
    }
};

}  // namespace LOBBY
