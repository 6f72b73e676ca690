#include "engine/core/engine_fixture.h"
#include "game/pooling/slow_update_proc.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

namespace hc::test {
namespace {

using game::SlowUpdateProc;
using ::testing::ElementsAreArray;

/// Advances its ticker in every physics step and lists the steps at which the ticker fired.
class TickerHost : public Component {
public:
    explicit TickerHost(float interval)
        : mTicker([this] { mFired.push_back(GetEngine().GetTime().GetPhysicsStepCount()); }, interval) {}
    SlowUpdateProc mTicker;
    std::vector<uint64_t> mFired;

protected:
    void OnPhysicsStep() override { mTicker.ProceedOnFixedUpdate(); }
};

struct TickerCase {
    float mInterval;
    float mStep;
    std::vector<uint64_t> mFiredOnSteps; // over the first 9 steps
};

class SlowUpdateProcRate : public EngineFixture, public ::testing::WithParamInterface<TickerCase> {};

TEST_P(SlowUpdateProcRate, FiresOnTheFirstStepAndThenWhenTheCountdownRunsOut) {
    const TickerCase& c = GetParam();
    mEngine->GetTime().SetFixedStep(c.mStep);
    mFrameTime = c.mStep;
    auto& host = mEngine->CreateObject("host").AddComponent<TickerHost>(c.mInterval);
    for (int i = 0; i < 9; ++i)
        Tick();
    EXPECT_THAT(host.mFired, ElementsAreArray(c.mFiredOnSteps));
}

INSTANTIATE_TEST_SUITE_P(
    Tickers, SlowUpdateProcRate,
    ::testing::ValuesIn(std::vector<TickerCase>{
        {1.0f, 0.25f, {1, 5, 9}},
        // The overshoot carries over: 0.75 s at 0.5 s steps averages 0.75 s (gaps of 2 and 1 steps).
        {0.75f, 0.5f, {1, 3, 4, 6, 7, 9}},
        // An interval shorter than a step fires at most once per step.
        {0.1f, 0.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    }));

class SlowUpdateProcTest : public EngineFixture {
protected:
    SlowUpdateProcTest() {
        mEngine->GetTime().SetFixedStep(0.25f);
        mFrameTime = 0.25;
    }
};

TEST_F(SlowUpdateProcTest, AnIntervalChangedByTheCallbackSetsTheNextCountdown) {
    auto& host = mEngine->CreateObject("host").AddComponent<TickerHost>(1.0f);
    host.mTicker.slowUpdate = [&host] {
        host.mFired.push_back(host.GetEngine().GetTime().GetPhysicsStepCount());
        host.mTicker.UpdateTime(0.5f);
    };
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_THAT(host.mFired, ElementsAreArray({1u, 3u, 5u}));
    EXPECT_FLOAT_EQ(host.mTicker.DeltaTime(), 0.25f); // the step that fired already counts into its interval
}

TEST_F(SlowUpdateProcTest, AThrowingCallbackReachesTheCallerAndIsRetriedAtTheNextAdvance) {
    int calls = 0;
    SlowUpdateProc ticker(
        [&calls] {
            if (++calls == 1)
                throw std::runtime_error("tick failed");
        },
        1.0f);
    Tick(); // outside a physics step the ticker counts the frame time, 0.25 s here
    EXPECT_THROW(ticker.ProceedOnFixedUpdate(), std::runtime_error);
    EXPECT_EQ(ticker.updateCurrentTime, 0.0f); // not advanced
    ticker.ProceedOnFixedUpdate();
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(ticker.updateCurrentTime, 0.75f);
}

} // namespace
} // namespace hc::test
