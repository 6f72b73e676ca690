#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <random>

namespace hc {

/// Seeded random source. The same seed gives the same sequence on every machine of one build.
class Random {
public:
    /// Seeds the source.
    explicit Random(uint64_t seed = 0) { SetSeed(seed); }
    /// Restarts the sequence from a seed.
    void SetSeed(uint64_t seed);
    /// The seed last set.
    uint64_t GetSeed() const { return mSeed; }
    /// An integer in [min, max); min when max <= min.
    int Range(int min, int max);
    /// A float in [min, max] (both limits included); min when max <= min.
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value();
    /// A point inside the unit sphere (uniform over its volume).
    glm::vec3 InsideUnitSphere();
    /// A seed from the clock, for runs without a given seed.
    static uint64_t SeedFromClock();

private:
    uint64_t mSeed = 0;
    std::mt19937_64 mEngine;
};

} // namespace hc
