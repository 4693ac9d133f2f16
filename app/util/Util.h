#pragma once
// List helpers shared by the tables.

#include <utility>
#include <vector>

#include "app/util/GameRandom.h"

namespace Korvel {

class Util {
public:
    /// Reorders in place so that every element leaves its place (a single cycle): for i from the end down to 1,
    /// swap with a j drawn from 0..i - 1.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            const int j = GameRandom::Range(0, i);
            std::swap(list[i], list[j]);
        }
    }

    template <class T>
    static void Swap(T& a, T& b) {
        std::swap(a, b);
    }
};

}  // namespace Korvel
