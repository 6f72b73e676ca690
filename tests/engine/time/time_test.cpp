#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

TEST(Time, HoldsPhysicsStepsAsTheAccumulatedScaledTimeAllows) {
    Time time;
    EXPECT_EQ(time.BeginFrame(1.0 / 60.0), 0);
    EXPECT_EQ(time.BeginFrame(1.0 / 60.0), 1);
    EXPECT_EQ(time.BeginFrame(1.0 / 60.0), 1); // three frames of 1/60 s hold exactly 2.5 steps
    int steps = 2;
    for (int i = 0; i < 297; ++i)
        steps += time.BeginFrame(1.0 / 60.0);
    EXPECT_EQ(steps, 250); // 5 s at 0.02 s
    EXPECT_EQ(time.GetFrameCount(), 300u);
    EXPECT_NEAR(time.GetTime(), 5.0, 1e-9);
}

TEST(Time, ScaleStopsScaledTimeAndStepsButNotUnscaledTime) {
    Time time;
    time.SetTimeScale(0.0f);
    EXPECT_EQ(time.BeginFrame(1.0), 0);
    EXPECT_EQ(time.GetFrameTime(), 0.0f);
    EXPECT_EQ(time.GetUnscaledFrameTime(), 1.0f);
    EXPECT_DOUBLE_EQ(time.GetUnscaledTime(), 1.0);
    time.SetTimeScale(2.0f);
    EXPECT_EQ(time.BeginFrame(0.1), 10);
    time.SetTimeScale(-3.0f);
    EXPECT_EQ(time.GetTimeScale(), 0.0f);
}

TEST(Time, DeltaTimeIsTheStepInsideAPhysicsStep) {
    Time time;
    time.BeginFrame(0.05);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.05f);
    time.SetInPhysicsStep(true);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.02f);
    EXPECT_TRUE(time.IsInPhysicsStep());
    time.SetInPhysicsStep(false);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.05f);
}

TEST(Time, RejectsNegativeAndNotANumberFrameTimes) {
    Time time;
    time.BeginFrame(-1.0);
    time.BeginFrame(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(time.GetTime(), 0.0);
    EXPECT_EQ(time.GetFrameCount(), 2u);
}

} // namespace
} // namespace hc
