#pragma once
// The one seeded generator every random draw of the game goes through, so runs replay exactly.
#include <cstdint>

#include "engine/core/Math.h"

namespace ef {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static std::uint64_t seed() { return seed_; }
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static std::uint32_t NextU32();

private:
    static inline std::uint64_t seed_ = 1;
    static inline std::uint64_t state_[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};
};

} // namespace ef
