#pragma once
// A coin reward of the backend: what kind it is and how many coins it pays.

#include <cstdint>
#include <string>

namespace StandaloneFeatures {

struct Reward {
    std::string rewardType;
    std::int64_t rewardQuantity = 0;
};

}  // namespace StandaloneFeatures
