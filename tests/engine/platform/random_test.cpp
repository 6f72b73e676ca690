#include "engine/platform/random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace hc {
namespace {

constexpr int kDraws = 4000;

template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// One of every kind of draw, so a sequence comparison covers all the ways values are derived.
std::vector<float> DrawMixedSequence(Random& random) {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(static_cast<float>(random.Range(-1000, 1000)));
        values.push_back(random.Range(-5.0f, 5.0f));
        values.push_back(random.Value());
        const glm::vec3 point = random.InsideUnitSphere();
        values.insert(values.end(), {point.x, point.y, point.z});
    }
    return values;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random first(42);
    Random second(42);
    EXPECT_EQ(DrawMixedSequence(first), DrawMixedSequence(second));
}

TEST(Random, SetSeedRestartsTheSequence) {
    Random fresh(7);
    const std::vector<float> expected = DrawMixedSequence(fresh);

    Random reused(99);
    DrawMixedSequence(reused);
    reused.SetSeed(7);
    EXPECT_EQ(reused.GetSeed(), 7u);
    EXPECT_EQ(DrawMixedSequence(reused), expected);
}

TEST(Random, DifferentSeedsGiveDifferentSequences) {
    Random first(1);
    Random second(2);
    EXPECT_NE(DrawMixedSequence(first), DrawMixedSequence(second));
}

TEST(Random, ClockSeedsDifferEvenWhenTakenBackToBack) { EXPECT_NE(Random::SeedFromClock(), Random::SeedFromClock()); }

// ---- Integer ranges ----

struct IntRangeCase {
    const char* name;
    int min;
    int max;
};

void PrintTo(const IntRangeCase& c, std::ostream* os) { *os << c.name; }

class IntRangeTest : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(IntRangeTest, StaysWithinTheHalfOpenRangeAndReachesBothEnds) {
    const IntRangeCase& c = GetParam();
    Random random(12345);
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (int i = 0; i < kDraws; ++i) {
        const int value = random.Range(c.min, c.max);
        ASSERT_GE(value, c.min);
        ASSERT_LT(value, c.max);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Only small ranges are certain to show both ends within the draws.
    const long long span = static_cast<long long>(c.max) - c.min;
    if (span <= 16) {
        EXPECT_EQ(lowest, c.min);
        EXPECT_EQ(highest, c.max - 1);
    }
}

const std::vector<IntRangeCase> kIntRangeCases = {
    {"SingleValue", 4, 5},
    {"SmallPositive", 0, 3},
    {"AcrossZero", -5, 5},
    {"AllNegative", -10, -7},
    {"TopOfTheIntRange", std::numeric_limits<int>::max() - 2, std::numeric_limits<int>::max()},
    {"BottomOfTheIntRange", std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 3},
    {"WholeIntRange", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
};
INSTANTIATE_TEST_SUITE_P(Cases, IntRangeTest, ::testing::ValuesIn(kIntRangeCases), CaseName<IntRangeCase>);

class EmptyIntRangeTest : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(EmptyIntRangeTest, ReturnsMin) {
    const IntRangeCase& c = GetParam();
    Random random(3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(random.Range(c.min, c.max), c.min);
}

const std::vector<IntRangeCase> kEmptyIntRangeCases = {
    {"MaxEqualsMin", 5, 5},
    {"MaxBelowMin", 5, 4},
    {"ExtremesReversed", std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
};
INSTANTIATE_TEST_SUITE_P(Cases, EmptyIntRangeTest, ::testing::ValuesIn(kEmptyIntRangeCases), CaseName<IntRangeCase>);

TEST(IntRange, SpreadsEvenlyOverTheValues) {
    // Fixed seed, so this is a fixed outcome rather than a chance one; the margin is over five standard
    // deviations, wide enough for any seed, narrow enough to catch a skewed mapping.
    Random random(2024);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i)
        ++counts[static_cast<size_t>(random.Range(0, 6))];
    for (size_t value = 0; value < counts.size(); ++value)
        EXPECT_NEAR(counts[value], 10000, 500) << "value " << value;
}

// ---- Float ranges ----

struct FloatRangeCase {
    const char* name;
    float min;
    float max;
};

void PrintTo(const FloatRangeCase& c, std::ostream* os) { *os << c.name; }

class FloatRangeTest : public ::testing::TestWithParam<FloatRangeCase> {};

TEST_P(FloatRangeTest, StaysWithinTheClosedRangeAndCoversIt) {
    const FloatRangeCase& c = GetParam();
    Random random(777);
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Range(c.min, c.max);
        ASSERT_TRUE(std::isfinite(value));
        ASSERT_GE(value, c.min);
        ASSERT_LE(value, c.max);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Halving first keeps the span itself from overflowing for the widest case.
    const float nearEnd = (c.max * 0.5f - c.min * 0.5f) * 0.02f;
    EXPECT_LT(lowest, c.min + nearEnd);
    EXPECT_GT(highest, c.max - nearEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatRangeTest,
                         ::testing::ValuesIn(std::vector<FloatRangeCase>{
                             {"UnitInterval", 0.0f, 1.0f},
                             {"AcrossZero", -2.0f, 3.0f},
                             {"Tiny", -1e-3f, 1e-3f},
                             {"NarrowFarFromZero", 100.0f, 100.01f},
                             {"WholeFloatRange", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                         }),
                         CaseName<FloatRangeCase>);

TEST(FloatRange, EmptyRangeReturnsMin) {
    Random random(5);
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(random.Range(3.0f, 2.0f), 3.0f);
}

TEST(Value, StaysWithinZeroToOneWithAMeanOfAHalf) {
    Random random(31);
    double sum = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.02);
}

// ---- Points in the unit sphere ----

TEST(InsideUnitSphere, PointsStayInsideAndFillTheVolumeEvenly) {
    Random random(8);
    const int draws = 20000;
    int innerHalf = 0;
    glm::dvec3 sum(0.0);
    for (int i = 0; i < draws; ++i) {
        const glm::vec3 point = random.InsideUnitSphere();
        const float length = glm::length(point);
        ASSERT_LE(length, 1.0f + 1e-6f);
        if (length < 0.5f)
            ++innerHalf;
        sum += glm::dvec3(point);
    }
    // The inner half radius holds an eighth of the volume; picking a radius uniformly would put half there.
    EXPECT_NEAR(static_cast<double>(innerHalf) / draws, 0.125, 0.01);
    EXPECT_NEAR(sum.x / draws, 0.0, 0.02);
    EXPECT_NEAR(sum.y / draws, 0.0, 0.02);
    EXPECT_NEAR(sum.z / draws, 0.0, 0.02);
}

} // namespace
} // namespace hc
