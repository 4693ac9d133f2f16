/*
 * Holds the wallet balance and the position in the list of stake buckets. The constructor copies
 * the mapping in one pass into BucketMapping and BucketNames, so an index means the same bucket in
 * both. TryGotoNextSkill and TryGotoPreviousSkill move through SetBucket, which keeps index, name
 * and stake in step. Balance changes pass through SetCoins, so the cached copy follows.
 */
#include "lobby/economy/EconomyData.h"

#include "sdk/session/VerdoCache.h"

namespace LOBBY {

EconomyData::EconomyData(const std::string& minimumBucketName, const platform::json::Tree& bucketMapping,
                         bool economyEnable, std::int64_t coins)
    : BucketName(minimumBucketName), CurrentBucketName(minimumBucketName), EconomyEnable(economyEnable) {
    if (bucketMapping.is_object()) {
        for (const auto& [name, stake] : bucketMapping.items()) {
            // A stake that is not a number becomes 0, but its bucket still takes part in the walk.
            const std::int64_t value = stake.is_number() ? stake.get<std::int64_t>() : 0;
            BucketMapping.emplace_back(name, value);
            BucketNames.push_back(name);
        }
    }
    // A minimum bucket missing from the mapping has no stake: nothing is charged and the walk starts at the first.
    CurrentBetAmount = StakeOf(minimumBucketName);
    SetCoins(coins);
    // For buckets A, B, C and minimum B the index becomes 1.
    for (std::size_t i = 0; i < BucketNames.size(); ++i) {
        if (BucketNames[i] == CurrentBucketName) {
            CurrentBucketIndex = static_cast<int>(i);
            break;
        }
    }
}

void EconomyData::SetCoins(std::int64_t finalWalletAmount) {
    coins_ = finalWalletAmount;
    VerdoCache::SetCoins(std::to_string(coins_));
}

std::int64_t EconomyData::StakeOf(const std::string& bucket) const {
    for (const auto& [name, stake] : BucketMapping)
        if (name == bucket) return stake;
    return 0;
}

void EconomyData::SetBucket(int index) {
    // An index out of range leaves index, name and stake untouched.
    if (index < 0 || index >= static_cast<int>(BucketNames.size())) return;
    CurrentBucketIndex = index;
    CurrentBucketName = BucketNames[static_cast<std::size_t>(index)];
    CurrentBetAmount = StakeOf(CurrentBucketName);
}

bool EconomyData::TryGotoNextSkill() {
    // With three buckets, index 2 is refused because 2 + 1 >= 3; an empty list is refused too.
    if (IsNextDisabled()) return false;
    SetBucket(CurrentBucketIndex + 1);
    return true;
}

bool EconomyData::TryGotoPreviousSkill() {
    if (IsPreviousDisabled()) return false;
    SetBucket(CurrentBucketIndex - 1);
    return true;
}

}  // namespace LOBBY
