#pragma once
// A coin reward of the backend: what kind it is and how many coins it pays.

#include <cstdint>
#include <string>

namespace StandaloneFeatures {

struct Reward {
    std::string rewardType;
    std::int64_t rewardQuantity = 0;

    bool operator==(const Reward&) const = default;

    template <class V>
    void Visit(V& v) {
        v("rewardType", rewardType);
        v("rewardQuantity", rewardQuantity);
    }
};

}  // namespace StandaloneFeatures
