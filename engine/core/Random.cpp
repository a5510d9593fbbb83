/*
 * Draws repeatable random numbers from two 64-bit state words. InitState spreads one seed over
 * both, and the other draws are built on NextU32, so an added or removed call shifts all later
 * results.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace ef {
namespace {
// Advances x as well as returning a mix of it, so InitState's two calls give different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::InitState(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    state_[0] = SplitMix(x);
    state_[1] = SplitMix(x);
}

std::uint32_t Random::NextU32() {
    // xorshift128+: small, fast and the same on every platform.
    std::uint64_t s1 = state_[0];
    const std::uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<std::uint32_t>((state_[1] + s0) >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Scales by multiply and shift: with span 6, a draw of 2^31 gives 3.
    return minInclusive + static_cast<int>((static_cast<std::uint64_t>(NextU32()) * span) >> 32);
}

float Random::value() { return static_cast<float>(NextU32()) / 4294967295.0f; }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector2 Random::insideUnitCircle() {
    const float angle = Range(0.f, 2.f * Mathf::PI);
    // The square root spreads points evenly by area; a plain value() would crowd the centre.
    const float r = std::sqrt(value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f) return p;
    }
}

} // namespace ef
