#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The game's one random generator, seedable so tests and scenarios replay exactly.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) : generator_(seed) {}
    void Seed(std::uint32_t seed) { generator_.seed(seed); }

    // Integer in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(generator_);
    }
    // Integer in [min, max], both ends included.
    int RangeInclusive(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max)(generator_);
    }
    // Float in [min, max], both ends included.
    float Range(float min, float max) {
        if (max <= min) return min;
        float t = static_cast<float>(generator_() - generator_.min()) /
                  static_cast<float>(generator_.max() - generator_.min());
        return min + (max - min) * t;
    }
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 generator_;
};

}  // namespace engine
