#include "engine/platform/random.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace hc {

namespace {

// Value() uses as many bits as a float mantissa holds, so every result is exact and evenly spaced.
constexpr int kValueBits = 24;
constexpr float kValueSteps = static_cast<float>((uint64_t{1} << kValueBits) - 1);

// Spreads nearby inputs (consecutive clock ticks) over all 64 bits.
uint64_t Mix64(uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

} // namespace

void Random::SetSeed(uint64_t seed) {
    mSeed = seed;
    // The engine's output for a given seed is fixed by the standard; the distributions are not, which is
    // why every value below is derived from the raw output by hand.
    mEngine.seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // 2^64 is rarely a multiple of span; dropping the draws below 2^64 mod span leaves a whole number of
    // copies of [0, span), so the modulo favours no value.
    const uint64_t threshold = (uint64_t{0} - span) % span;
    uint64_t draw = mEngine();
    while (draw < threshold)
        draw = mEngine();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float max) {
    if (!(max > min))
        return min;
    // std::lerp is exact at both ends and avoids max - min overflowing for very wide ranges; the clamp
    // guards the last rounding step.
    return std::clamp(std::lerp(min, max, Value()), min, max);
}

float Random::Value() {
    const uint64_t bits = mEngine() >> (64 - kValueBits);
    return static_cast<float>(bits) / kValueSteps;
}

glm::vec3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube keeps the density even; scaling a random direction by a random
    // radius would crowd points at the centre.
    for (;;) {
        const glm::vec3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f)
            return point;
    }
}

uint64_t Random::SeedFromClock() {
    // The counter separates sources seeded within one clock tick of each other.
    static std::atomic<uint64_t> counter{0};
    const auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return Mix64(wall ^ Mix64(steady + counter.fetch_add(1, std::memory_order_relaxed)));
}

} // namespace hc
