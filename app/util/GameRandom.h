#pragma once
// The game's one random source. `korvel --seed N` seeds it so a whole session can be replayed.

#include <cstdint>
#include <random>

namespace Korvel {

class GameRandom {
public:
    /// Restarts the sequence from `seed`.
    static void Seed(std::uint32_t seed) { Generator().seed(seed); }

    /// A whole number in min..maxExclusive - 1; min when the range is empty.
    static int Range(int min, int maxExclusive) { return Range(Generator(), min, maxExclusive); }

    /// A number in min..maxInclusive, both ends included.
    static float Range(float min, float maxInclusive) { return Range(Generator(), min, maxInclusive); }

    /// The same draws from another source, for code that takes its random source as an argument.
    static int Range(std::mt19937& source, int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(source);
    }
    static float Range(std::mt19937& source, float min, float maxInclusive) {
        if (maxInclusive <= min) return min;
        const double unit = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(source) / double(kSteps);
        return static_cast<float>(min + (maxInclusive - min) * unit);
    }

    static std::mt19937& Generator() {
        static std::mt19937 generator{std::random_device{}()};
        return generator;
    }

private:
    static constexpr std::uint32_t kSteps = 1u << 24;
};

}  // namespace Korvel
