#include "engine/core/engine_fixture.h"
#include "engine/log/log.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <stdexcept>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

class Routines : public EngineFixture {
public:
    Routines() { mFrameTime = 0.25; }
    /// Scaled time now, rounded to the frame so event texts compare exactly.
    std::string Now() const {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", mEngine->GetTime().GetTime());
        return text;
    }
};

class Owner : public Component {};

TEST_F(Routines, RunAtOnceUpToTheFirstWaitAndResumeAfterScaledSeconds) {
    EventLog& log = mEvents;
    auto& owner = mEngine->CreateObject("o").AddComponent<Owner>();
    owner.StartRoutine([](EventLog& events, Routines& self) -> Routine {
        events.push_back("start " + self.Now());
        co_await Wait(1.0f);
        events.push_back("waited " + self.Now());
        co_await NextFrame();
        events.push_back("frame " + self.Now());
    }(log, *this));
    EXPECT_THAT(log, ElementsAre("start 0.00"));
    Simulate(2.0);
    EXPECT_THAT(log, ElementsAre("start 0.00", "waited 1.00", "frame 1.25"));
}

TEST_F(Routines, RepeatingCallFiresEverySecondUntilCancelledByKey) {
    EventLog& log = mEvents;
    auto& owner = mEngine->CreateObject("o").AddComponent<Owner>();
    owner.CallRepeating("Tick", 1.0f, 1.0f, [&] { log.push_back(Now()); });
    EXPECT_TRUE(owner.IsCallPending("Tick"));
    Simulate(3.0);
    EXPECT_THAT(log, ElementsAre("1.00", "2.00", "3.00"));
    owner.CancelCall("Tick");
    EXPECT_FALSE(owner.IsCallPending("Tick"));
    Simulate(3.0);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Routines, DeferredCallRunsOnceAndIsNoLongerPending) {
    int calls = 0;
    auto& owner = mEngine->CreateObject("o").AddComponent<Owner>();
    owner.CallLater("Later", 0.5f, [&] { ++calls; });
    owner.CallLater("Other", 5.0f, [&] { calls += 100; });
    Simulate(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(owner.IsCallPending("Later"));
    EXPECT_TRUE(owner.IsAnyCallPending());
    owner.CancelAllCalls();
    EXPECT_FALSE(owner.IsAnyCallPending());
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsCallsAndPhysicsButNotRealtimeWaits) {
    EventLog& log = mEvents;
    struct Stepper : Component {
        int mSteps = 0;
        void OnPhysicsStep() override { ++mSteps; }
    };
    SceneObject& object = mEngine->CreateObject("o");
    auto& owner = object.AddComponent<Owner>();
    auto& stepper = object.AddComponent<Stepper>();
    owner.StartRoutine([](EventLog& events) -> Routine {
        co_await Wait(0.5f);
        events.push_back("scaled");
    }(log));
    owner.StartRoutine([](EventLog& events) -> Routine {
        co_await WaitRealtimeMs(500);
        events.push_back("realtime");
    }(log));
    owner.CallLater("Call", 0.5f, [&] { log.push_back("call"); });
    owner.CallRepeating("Repeat", 0.5f, 0.5f, [&] { log.push_back("repeat"); });

    mEngine->GetTime().SetTimeScale(0.0f);
    Simulate(2.0);
    EXPECT_THAT(log, ElementsAre("realtime"));
    EXPECT_EQ(stepper.mSteps, 0);
    EXPECT_DOUBLE_EQ(mEngine->GetTime().GetTime(), 0.0);

    mEngine->GetTime().SetTimeScale(1.0f);
    Simulate(0.5);
    EXPECT_THAT(log, ElementsAre("realtime", "scaled", "call", "repeat"));
    EXPECT_EQ(stepper.mSteps, 25);
}

TEST_F(Routines, RoutinesAndCallsEndWithTheirComponent) {
    int resumed = 0;
    int called = 0;
    SceneObject& object = mEngine->CreateObject("o");
    auto& owner = object.AddComponent<Owner>();
    owner.StartRoutine([](int& counter) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++counter;
        }
    }(resumed));
    owner.CallRepeating("Repeat", 0.0f, 0.25f, [&] { ++called; });
    Tick();
    ASSERT_EQ(resumed, 1);
    ASSERT_EQ(called, 1);

    mEngine->Destroy(object);
    Tick();
    Simulate(1.0);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(mEngine->GetScheduler().RunningCount(), 0u);
}

TEST_F(Routines, HidingTheObjectEndsItsRoutinesButNotItsCalls) {
    int resumed = 0;
    int called = 0;
    SceneObject& object = mEngine->CreateObject("o");
    auto& owner = object.AddComponent<Owner>();
    owner.StartRoutine([](int& counter) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++counter;
        }
    }(resumed));
    owner.CallRepeating("Repeat", 0.25f, 0.25f, [&] { ++called; });
    object.SetActive(false);
    Simulate(1.0);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(called, 4);
}

TEST_F(Routines, EachHideEndsTheRoutinesStartedSinceTheLastOne) {
    // Hiding looks for routines only of components that started one; that must hold after a first hide
    // has already ended everything, for routines started while hidden, and for ones started in the
    // disable hook that runs during the hide.
    class Restarter : public Component {
    public:
        int mResumed = 0;
        bool mStartOnDisable = false;
        Routine Count() {
            for (;;) {
                co_await NextFrame();
                ++mResumed;
            }
        }

    protected:
        void OnDisable() override {
            if (mStartOnDisable)
                StartRoutine(Count());
        }
    };
    SceneObject& object = mEngine->CreateObject("o");
    auto& owner = object.AddComponent<Restarter>();
    owner.StartRoutine(owner.Count());
    object.SetActive(false);
    object.SetActive(true);
    owner.StartRoutine(owner.Count());
    Tick();
    EXPECT_EQ(owner.mResumed, 1);
    object.SetActive(false);
    Simulate(1.0);
    EXPECT_EQ(owner.mResumed, 1);

    owner.StartRoutine(owner.Count()); // started while hidden: ends with the next hide
    object.SetActive(true);
    owner.mStartOnDisable = true;
    object.SetActive(false);
    EXPECT_EQ(mEngine->GetScheduler().RunningCount(), 0u);
    Simulate(1.0);
    EXPECT_EQ(owner.mResumed, 1);
}

TEST_F(Routines, AwaitChildRoutinesAndAsyncOperations) {
    EventLog& log = mEvents;
    AsyncOperation operation;
    auto& owner = mEngine->CreateObject("o").AddComponent<Owner>();
    auto child = [](EventLog& events) -> Routine {
        co_await Wait(0.5f);
        events.push_back("child done");
    };
    owner.StartRoutine([](EventLog& events, AsyncOperation op, decltype(child) makeChild) -> Routine {
        co_await makeChild(events);
        events.push_back("after child");
        co_await op;
        events.push_back("after operation");
    }(log, operation, child));
    Simulate(1.0);
    EXPECT_THAT(log, ElementsAre("child done", "after child"));
    operation.Complete();
    Tick();
    EXPECT_THAT(log, ElementsAre("child done", "after child", "after operation"));
}

TEST_F(Routines, AFailureInsideARoutineOrCallIsLoggedWithItsOwner) {
    LogCapture capture;
    auto& owner = mEngine->CreateObject("owner").AddComponent<Owner>();
    owner.StartRoutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }());
    owner.CallLater("Broken", 0.0f, [] { throw std::runtime_error("call broke"); });
    Tick();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "timed routine"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine broke"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "deferred call 'Broken'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'owner'"));
    EXPECT_EQ(mEngine->GetScheduler().RunningCount(), 0u);
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
    int a = 0;
    int b = 0;
    auto& owner = mEngine->CreateObject("o").AddComponent<Owner>();
    auto loop = [](int& counter) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++counter;
        }
    };
    RoutineId first = owner.StartRoutine(loop(a));
    owner.StartRoutine(loop(b));
    Tick();
    owner.StopRoutine(first);
    Tick();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

} // namespace
} // namespace hc::test
