/*
 * Turns saved counters into badge steps. Achievement looks up the saved entry for a property's id
 * in the manager, and AchievementProperty spends the counter on badge thresholds in list order.
 * Initialise must run before the unlock test, as it restores the saved badge and builds the index
 * from badge to position. New progress is written back into the entry with an animation flag,
 * which CheckAnimationPending reads and SetIsAnimationPending clears.
 */
#include "lobby/achievements/Achievement.h"

#include <algorithm>

#include "engine/storage/Log.h"
#include "lobby/achievements/AchievementManager.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

namespace {

SaveDataAchievement* SavedEntry(AllAchievementPropertyIDs id) {
    AchievementManager* manager = AchievementManager::instance.get();
    if (!manager) return nullptr;
    auto& map = manager->NewAchData.PlayerAchievement;
    auto it = map.find(id);
    // Points into the manager's own map, so callers that write through it change the save data in
    // place.
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void AchievementProperty::Initialise() {
    UnlockBadgesList.clear();
    for (std::size_t i = 0; i < Badges.size(); ++i)
        UnlockBadgesList.emplace(Badges[i].currentBadge, static_cast<int>(i));
    if (!Badges.empty()) SetUnlockValue();
}

void AchievementProperty::SetUnlockValue() {
    if (Badges.empty()) return;
    if (CurrentBadge == BadgeProperty::None) NextBadge = Badges.front().currentBadge;
    for (std::size_t i = 0; i < Badges.size(); ++i) {
        if (Badges[i].currentBadge != CurrentBadge) continue;
        // The last badge is its own successor: with badges A, B and C, A leads to B, and C stays
        // at C.
        NextBadge = Badges[std::min(i + 1, Badges.size() - 1)].currentBadge;
        break;
    }
}

int AchievementProperty::GetUnlockValue() const {
    for (const auto& badge : Badges)
        if (badge.currentBadge == NextBadge) return badge.unlockValue;
    // -1 tells the caller that NextBadge is not in the list, as with an empty one.
    return -1;
}

int AchievementProperty::GetVal() const {
    for (const auto& badge : Badges)
        if (badge.currentBadge == CurrentBadge) return badge.unlockValue;
    return -1;
}

bool AchievementProperty::HasBeenUnlocked(int value) {
    // At the last badge this reports true without spending anything or touching the counter.
    if (!Badges.empty() && CurrentBadge == Badges.back().currentBadge) return true;
    tempPlayerAchievementStat = value;
    // Without badges the plain threshold decides, and the loop below does not run.
    bool result = Badges.empty() && value >= UnlockValue;
    auto found = UnlockBadgesList.find(NextBadge);
    std::size_t p = found == UnlockBadgesList.end() ? 0 : static_cast<std::size_t>(found->second);
    while (p < Badges.size()) {
        // Thresholds are spent one after another, not compared with a running total. With 10, 20
        // and 30 and a value of 35, the first takes 10 and leaves 25, the second takes 20 and
        // leaves 5, and the third is not reached.
        if (tempPlayerAchievementStat < Badges[p].unlockValue) break;
        // CurrentBadge has to take the old NextBadge before that moves on.
        CurrentBadge = NextBadge;
        tempPlayerAchievementStat -= Badges[p].unlockValue;
        NextBadge = Badges[std::min(p + 1, Badges.size() - 1)].currentBadge;
        result = true;
        ++p;
    }
    return result;
}

bool AchievementProperty::IsAchievementCompleted() const {
    return !Badges.empty() && CurrentBadge == Badges.back().currentBadge;
}

void AchievementProperty::GetNameAndDesc(BadgeProperty badge, std::string& name, std::string& desc) const {
    for (const auto& step : Badges) {
        if (step.currentBadge != badge) continue;
        name = step.nameValue;
        desc = step.descripton;
        return;
    }
}

void Achievement::Initialise() {
    for (auto& property : Properties) {
        if (const SaveDataAchievement* entry = SavedEntry(property.ID)) {
            // Restored before the property's Initialise, which derives NextBadge from
            // CurrentBadge.
            property.CurrentBadge = entry->savedBaddge;
            property.tempPlayerAchievementStat = entry->Value;
        }
        property.Initialise();
        // The texts are shared by the whole achievement, so with several properties the last one
        // with a matching badge sets them.
        property.GetNameAndDesc(property.NextBadge, Name, Description);
    }
}

void Achievement::CheckAchievementCompleted() {
    for (const auto& property : Properties) {
        if (property.Badges.empty() || !SavedEntry(property.ID)) continue;
        if (property.CurrentBadge != property.Badges.back().currentBadge) continue;
        QZ::Count({.counter = "achievements",
                   .count = 0,
                   .kingdom = "achievement_complete",
                   .phylum = PropertyName(property.ID)});
        // One property at its last badge is enough to mark the achievement as unlocked.
        IsUnlocked = true;
    }
}

bool Achievement::HasBeenUnlocked() {
    if (IsUnlocked) {
        currentState = AchievemetState::Completed;
        // False here means nothing new, not locked; callers must read currentState or IsUnlocked
        // for that.
        return false;
    }
    bool result = true;
    for (auto& property : Properties) {
        SaveDataAchievement* entry = SavedEntry(property.ID);
        if (!entry) {
            engine::Debug::Log(std::string("AllProperties has not this key ") + PropertyName(property.ID));
            // A property without saved data is logged and passed over, and does not turn the
            // result false.
            continue;
        }
        if (!property.HasBeenUnlocked(entry->Value)) {
            // The loop goes on, so other properties still store their progress although the call
            // returns false.
            result = false;
            continue;
        }
        if (property.Badges.empty()) {
            IsUnlocked = result;
            continue;
        }
        // The remainder and the badge belong together: storing only the badge would let the spent
        // points count again towards the next one.
        entry->Value = property.tempPlayerAchievementStat;
        entry->savedBaddge = property.CurrentBadge;
        entry->isAnimationPending = true;
    }
    return result;
}

bool Achievement::CheckAnimationPending() {
    for (const auto& property : Properties) {
        const SaveDataAchievement* entry = SavedEntry(property.ID);
        if (entry && entry->isAnimationPending) {
            currentState = AchievemetState::Unlocked;
            return true;
        }
    }
    return false;
}

void Achievement::SetIsAnimationPending() {
    for (const auto& property : Properties)
        if (SaveDataAchievement* entry = SavedEntry(property.ID)) entry->isAnimationPending = false;
}

float Achievement::CalculatePercentage() const {
    double sum = 0, total = 0;
    for (const auto& property : Properties) {
        const SaveDataAchievement* entry = SavedEntry(property.ID);
        if (!entry) continue;
        const int u = property.GetUnlockValue();
        int v = entry->Value;
        // A finished property counts as full, since its saved value holds only what was left after
        // the last badge.
        if (property.IsAchievementCompleted()) v = u;
        // Capped so that a surplus cannot make up for another property: 5 of 20 and 30 of 10 give
        // 15 of 30, or 50 percent.
        sum += std::min(v, u);
        total += u;
    }
    return total > 0 ? static_cast<float>(sum / total * 100) : 0.0f;
}

}  // namespace LOBBY
