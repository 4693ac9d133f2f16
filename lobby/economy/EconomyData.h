#pragma once
// The wallet and the stake buckets of online quick play, as the login hands them over.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.h"

namespace LOBBY {

class EconomyData {
public:
    EconomyData() = default;
    /// `bucketMapping` is a JSON object of bucket name to stake; its member order is the walk order.
    EconomyData(const std::string& minimumBucketName, const platform::json::Tree& bucketMapping, bool economyEnable,
                std::int64_t coins);

    std::string BucketName;
    std::vector<std::pair<std::string, std::int64_t>> BucketMapping;
    std::string CurrentBucketName;
    std::int64_t CurrentBetAmount = 0;
    bool EconomyEnable = false;
    std::vector<std::string> BucketNames;
    int CurrentBucketIndex = 0;

    std::int64_t coins() const { return coins_; }
    /// Also writes the wallet into the identity cache.
    void SetCoins(std::int64_t finalWalletAmount);
    void AddCoins(std::int64_t amount) { SetCoins(coins_ + amount); }
    void DeductCoins() { DeductCoins(CurrentBetAmount); }
    void DeductCoins(std::int64_t amount) { SetCoins(coins_ - amount); }
    bool HasEnoughCoinsToStartBet() const { return coins_ >= CurrentBetAmount; }

    /// The stake of a bucket; 0 when the mapping has no such bucket.
    std::int64_t StakeOf(const std::string& bucket) const;
    void SetBucket(int index);
    bool TryGotoNextSkill();
    bool TryGotoPreviousSkill();
    bool IsNextDisabled() const { return CurrentBucketIndex + 1 >= static_cast<int>(BucketNames.size()); }
    bool IsPreviousDisabled() const { return CurrentBucketIndex == 0; }

private:
    std::int64_t coins_ = 0;
};

}  // namespace LOBBY
