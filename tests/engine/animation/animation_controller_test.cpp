#include "engine/animation/animation.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/engine_fixture.h"
#include "engine/log/log.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

// Frames of 1/16 s keep normalised times exact in binary floating point.
constexpr double kFrame = 1.0 / 16.0;

class AnimationControllers : public EngineFixture {
protected:
    AnimationControllers() {
        mFrameTime = kFrame;
        mEngine->AddService<Animation>(*mEngine);
    }

    AnimationController& AddController(SceneObject& object, AnimationGraph graph) {
        return object.AddComponent<AnimationController>(std::move(graph));
    }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            Tick();
    }
};

/// Declares operations that append their name (and argument) to a log, like a character's shot handler.
class Operations : public Component {
public:
    Operations(EventLog& log, std::initializer_list<const char*> names) {
        for (const char* name : names)
            DeclareOperation(name, [&log, op = std::string(name)](const std::string& argument) {
                log.push_back(argument.empty() ? op : op + "(" + argument + ")");
            });
    }
};

// The attack of a figure: idle until "Shoot" fires, the half-second "shoot" state calls ShootBullet half
// way through, then it goes back to idle when it ends.
AnimationGraph ShootingGraph() {
    AnimationGraph graph;
    graph.AddParameter("Shoot", AnimationParameterType::Trigger);
    graph.AddState({.mName = "idle", .mLength = 1.0f});
    graph.AddState({.mName = "shoot",
                    .mLength = 0.5f,
                    .mLoop = false,
                    .mEvents = {{.mTime = 0.5f, .mOperation = "ShootBullet", .mArgument = "pistol"}}});
    graph.AddTransition({.mFrom = "idle", .mTo = "shoot", .mConditions = {AnimationCondition::Trigger("Shoot")}});
    graph.AddTransition({.mFrom = "shoot", .mTo = "idle", .mHasExitTime = true, .mExitTime = 1.0f, .mDuration = 0.25f});
    return graph;
}

TEST_F(AnimationControllers, TriggerStartsAStateWhoseEventCallsTheBoundOperationOnTime) {
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, ShootingGraph());
    figure.AddComponent<Operations>(mEvents, std::initializer_list<const char*>{"ShootBullet"});
    Ticks(3);
    EXPECT_EQ(controller.GetCurrentState(), "idle");

    controller.FireTrigger("Shoot");
    Tick(); // the transition is taken and "shoot" plays its first frame: 0.125
    EXPECT_EQ(controller.GetCurrentState(), "shoot");
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 0.125f);
    EXPECT_FALSE(controller.IsTriggerSet("Shoot")) << "the transition taken consumes its trigger";
    Ticks(2);
    EXPECT_TRUE(mEvents.empty()) << "0.375 of the state: the event at 0.5 is still ahead";
    Tick();
    EXPECT_THAT(mEvents, ElementsAre("ShootBullet(pistol)"));

    // At its end the state fades back to idle over a quarter of its length (two frames), once.
    Ticks(5); // the exit time is reached on the fourth frame and the fade taken on the next
    EXPECT_TRUE(controller.IsInTransition());
    EXPECT_EQ(controller.GetNextState(), "idle");
    Tick();
    EXPECT_FALSE(controller.IsInTransition());
    EXPECT_EQ(controller.GetCurrentState(), "idle");
    Ticks(16);
    EXPECT_THAT(mEvents, ElementsAre("ShootBullet(pistol)"));
}

TEST_F(AnimationControllers, EventsGoToTheFirstComponentThatDeclaresTheOperation) {
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, ShootingGraph());
    EventLog other;
    figure.AddComponent<Operations>(other, std::initializer_list<const char*>{"Reload"});
    figure.AddComponent<Operations>(mEvents, std::initializer_list<const char*>{"ShootBullet"});
    figure.AddComponent<Operations>(other, std::initializer_list<const char*>{"ShootBullet"});
    controller.FireTrigger("Shoot");
    Ticks(4);
    EXPECT_THAT(mEvents, ElementsAre("ShootBullet(pistol)"));
    EXPECT_TRUE(other.empty());
}

TEST_F(AnimationControllers, ALoopingStateFiresItsEventsEveryCycleAlsoWhenAFrameSpansSeveral) {
    AnimationGraph graph;
    graph.AddState({.mName = "walk",
                    .mLength = 0.25f, // four frames per cycle
                    .mEvents = {{.mTime = 0.0f, .mOperation = "Start"}, {.mTime = 0.9f, .mOperation = "Step"}}});
    SceneObject& walker = mEngine->CreateObject("walker");
    AnimationController& controller = AddController(walker, std::move(graph));
    walker.AddComponent<Operations>(mEvents, std::initializer_list<const char*>{"Start", "Step"});

    Tick();
    EXPECT_THAT(mEvents, ElementsAre("Start")) << "a state's first frame includes its start time";
    mEvents.clear();
    Ticks(31); // up to normalised time 8: wraps at 1..8 and steps at 0.9..7.9
    EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), "Start"), 8);
    EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), "Step"), 8);
    EXPECT_DOUBLE_EQ(controller.GetNormalisedTime(), 8.0);

    mEvents.clear();
    mEngine->Tick(1.0); // one long frame of four cycles
    EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), "Start"), 4);
    EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), "Step"), 4);
}

TEST_F(AnimationControllers, CrossFadeStartsTheStateAtTheNormalisedStartTime) {
    AnimationGraph graph;
    graph.AddState({.mName = "idle", .mLength = 2.0f});
    graph.AddState({.mName = "walk",
                    .mLength = 1.0f,
                    .mEvents = {{.mTime = 0.25f, .mOperation = "Passed"}, {.mTime = 0.5f, .mOperation = "AtStart"}}});
    SceneObject& walker = mEngine->CreateObject("walker");
    AnimationController& controller = AddController(walker, std::move(graph));
    walker.AddComponent<Operations>(mEvents, std::initializer_list<const char*>{"Passed", "AtStart"});
    Tick();

    // A quarter of idle's two seconds: half a second, eight frames.
    controller.CrossFade("walk", 0.25f, 0, 0.5f);
    EXPECT_EQ(controller.GetNextState(), "walk");
    EXPECT_FLOAT_EQ(controller.GetNextNormalisedTime(), 0.5f);
    Ticks(7);
    EXPECT_TRUE(controller.IsInTransition());
    EXPECT_EQ(controller.GetCurrentState(), "idle");
    EXPECT_FLOAT_EQ(controller.GetTransitionProgress(), 7.0f / 8.0f);
    Tick();
    EXPECT_FALSE(controller.IsInTransition());
    EXPECT_EQ(controller.GetCurrentState(), "walk");
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 0.5f + 8.0f / 16.0f);
    EXPECT_THAT(mEvents, ElementsAre("AtStart")) << "an event before the start time is skipped";

    controller.CrossFade("idle", 0.0f, 0, -1.0f);
    EXPECT_EQ(controller.GetCurrentState(), "idle") << "a zero duration switches at once";
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 0.0f) << "a negative start time means the start";
}

TEST_F(AnimationControllers, CrossFadeToAnUnknownStateOrLayerWarnsOnceAndChangesNothing) {
    AnimationGraph graph;
    graph.AddState({.mName = "idle"});
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, std::move(graph));
    LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        controller.CrossFade("fly", 0.1f);
        controller.CrossFade("idle", 0.1f, 4);
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no state 'fly'"));
    EXPECT_FALSE(controller.IsInTransition());
}

struct ConditionCase {
    const char* mName;
    AnimationParameterType mType;
    AnimationCondition mCondition;
    std::function<void(AnimationController&)> mFailing;
    std::function<void(AnimationController&)> mPassing;
};

class TransitionConditions : public AnimationControllers, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(TransitionConditions, HoldOnlyForMatchingParameterValues) {
    const ConditionCase& test = GetParam();
    AnimationGraph graph;
    graph.AddParameter("p", test.mType);
    graph.AddState({.mName = "a"});
    graph.AddState({.mName = "b"});
    graph.AddTransition({.mFrom = "a", .mTo = "b", .mConditions = {test.mCondition}});
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, std::move(graph));

    test.mFailing(controller);
    Ticks(2);
    EXPECT_EQ(controller.GetCurrentState(), "a");
    test.mPassing(controller);
    Tick();
    EXPECT_EQ(controller.GetCurrentState(), "b");
}

const ConditionCase kConditionCases[] = {
    {"BoolIsTrue", AnimationParameterType::Bool, AnimationCondition::BoolIs("p", true),
     [](AnimationController& c) { c.SetBool("p", false); }, [](AnimationController& c) { c.SetBool("p", true); }},
    {"BoolIsFalse", AnimationParameterType::Bool, AnimationCondition::BoolIs("p", false),
     [](AnimationController& c) { c.SetBool("p", true); }, [](AnimationController& c) { c.SetBool("p", false); }},
    {"FloatGreater", AnimationParameterType::Float, AnimationCondition::Greater("p", 0.5f),
     [](AnimationController& c) { c.SetFloat("p", 0.5f); }, [](AnimationController& c) { c.SetFloat("p", 0.51f); }},
    {"FloatLess", AnimationParameterType::Float, AnimationCondition::Less("p", -1.0f),
     [](AnimationController& c) { c.SetFloat("p", -1.0f); }, [](AnimationController& c) { c.SetFloat("p", -2.0f); }},
    {"IntEquals", AnimationParameterType::Int, AnimationCondition::Equals("p", 3),
     [](AnimationController& c) { c.SetInt("p", 2); }, [](AnimationController& c) { c.SetInt("p", 3); }},
    {"IntGreater", AnimationParameterType::Int, AnimationCondition::Greater("p", 3),
     [](AnimationController& c) { c.SetInt("p", 3); }, [](AnimationController& c) { c.SetInt("p", 4); }},
    {"IntLess", AnimationParameterType::Int, AnimationCondition::Less("p", 0),
     [](AnimationController& c) { c.SetInt("p", 0); }, [](AnimationController& c) { c.SetInt("p", -1); }},
    {"TriggerSet", AnimationParameterType::Trigger, AnimationCondition::Trigger("p"),
     [](AnimationController& c) { c.ResetTrigger("p"); }, [](AnimationController& c) { c.FireTrigger("p"); }},
};

INSTANTIATE_TEST_SUITE_P(AnimationControllers, TransitionConditions, ::testing::ValuesIn(kConditionCases),
                         [](const auto& testCase) { return std::string(testCase.param.mName); });

TEST_F(AnimationControllers, ALoopingStateLeavesAtItsExitTimeOncePerCycle) {
    AnimationGraph graph;
    graph.AddParameter("Go", AnimationParameterType::Bool);
    graph.AddState({.mName = "walk", .mLength = 1.0f});
    graph.AddState({.mName = "stop"});
    graph.AddTransition({.mFrom = "walk",
                         .mTo = "stop",
                         .mConditions = {AnimationCondition::BoolIs("Go", true)},
                         .mHasExitTime = true,
                         .mExitTime = 0.5f});
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, std::move(graph));
    Ticks(12); // 0.75 of the first cycle: its exit moment has passed with the condition false
    controller.SetBool("Go", true);
    Ticks(12); // 1.5: the next exit moment is crossed now
    EXPECT_EQ(controller.GetCurrentState(), "walk");
    Tick(); // taken on the frame after the crossing
    EXPECT_EQ(controller.GetCurrentState(), "stop");
}

TEST_F(AnimationControllers, AnAnyStateTransitionDoesNotRestartItsOwnTarget) {
    AnimationGraph graph;
    graph.AddParameter("Dead", AnimationParameterType::Bool);
    graph.AddState({.mName = "idle"});
    graph.AddState({.mName = "dead", .mLength = 1.0f, .mLoop = false});
    graph.AddTransition({.mTo = "dead", .mConditions = {AnimationCondition::BoolIs("Dead", true)}});
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, std::move(graph));
    controller.SetBool("Dead", true);
    Ticks(8);
    EXPECT_EQ(controller.GetCurrentState(), "dead");
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 0.5f);
}

TEST_F(AnimationControllers, SpeedsScaleTimeAndADisabledControllerHoldsItsState) {
    AnimationGraph graph;
    graph.AddState({.mName = "run", .mLength = 1.0f, .mSpeed = 2.0f});
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, std::move(graph));
    controller.SetPlaybackSpeed(1.5f);
    Ticks(4); // a quarter second at 2 x 1.5
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 0.75f);

    controller.SetEnabled(false);
    Ticks(4);
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 0.75f);
    controller.SetEnabled(true);
    mEngine->GetTime().SetTimeScale(0.0f);
    Ticks(4);
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 0.75f) << "paused game time stops animation";
}

TEST_F(AnimationControllers, UnknownOrMistypedParametersWarnOncePerName) {
    AnimationGraph graph;
    graph.AddParameter("Speed", AnimationParameterType::Float, 2.0f);
    SceneObject& figure = mEngine->CreateObject("figure");
    AnimationController& controller = AddController(figure, std::move(graph));
    LogCapture capture;
    for (int i = 0; i < 5; ++i) {
        controller.SetBool("Aim", true);
        EXPECT_FALSE(controller.GetBool("Aim"));
        controller.SetInt("Speed", 3); // a float, not an int
        Tick();
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Speed' is a float, not an int"));
    EXPECT_FLOAT_EQ(controller.GetFloat("Speed"), 2.0f) << "the default stays";
}

TEST_F(AnimationControllers, AnEventWithoutReceiverWarnsOnceAndAFailingHandlerIsIsolated) {
    AnimationGraph graph;
    graph.AddState({.mName = "loop",
                    .mLength = 0.25f,
                    .mEvents = {{.mTime = 0.5f, .mOperation = "Nobody"},
                                {.mTime = 0.5f, .mOperation = "Explode"},
                                {.mTime = 0.5f, .mOperation = "After"}}});
    SceneObject& figure = mEngine->CreateObject("figure");
    AddController(figure, std::move(graph));
    auto& thrower = figure.AddComponent<Component>();
    thrower.DeclareOperation("Explode", [] { throw std::runtime_error("boom"); });
    figure.AddComponent<Operations>(mEvents, std::initializer_list<const char*>{"After"});
    LogCapture capture;
    Ticks(8); // two cycles
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "animation event 'Explode'"));
    EXPECT_THAT(mEvents, ElementsAre("After", "After"));
}

/// Pins the hands during the IK pass, like a seated driver holding the wheel.
class HandPinner : public Component {
public:
    bool mPin = true;
    std::vector<int> mLayers;
    void OnIkPass(int layer) override {
        mLayers.push_back(layer);
        auto* controller = GetObject().GetComponent<AnimationController>();
        if (!mPin)
            return;
        controller->SetIkPosition(IkGoal::RightHand, Vec3(0.3f, 1.0f, 0.5f));
        controller->SetIkPositionWeight(IkGoal::RightHand, 1.0f);
        controller->SetIkRotation(IkGoal::RightHand, math::AngleAxis(90.0f, math::kForward));
        controller->SetIkRotationWeight(IkGoal::RightHand, 2.0f); // clamped
        controller->SetLookAtPosition(Vec3(0.0f, 2.0f, 10.0f));
        controller->SetLookAtWeight(0.5f);
    }
};

TEST_F(AnimationControllers, TheIkPassHookSetsGoalsForTheLayersWithIkOn) {
    AnimationGraph graph;
    graph.AddState({.mName = "sit"});
    const int upper = graph.AddLayer("Upper", true);
    graph.AddState({.mName = "hold"}, upper);
    SceneObject& driver = mEngine->CreateObject("driver");
    AnimationController& controller = AddController(driver, std::move(graph));
    auto& pinner = driver.AddComponent<HandPinner>();
    Tick();

    EXPECT_THAT(pinner.mLayers, ElementsAre(upper)) << "the base layer has no IK pass";
    const IkGoalState& hand = controller.GetIkGoal(IkGoal::RightHand);
    EXPECT_EQ(hand.mPosition, Vec3(0.3f, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(hand.mPositionWeight, 1.0f);
    EXPECT_FLOAT_EQ(hand.mRotationWeight, 1.0f);
    EXPECT_NEAR(math::Angle(hand.mRotation, math::AngleAxis(90.0f, math::kForward)), 0.0f, 1e-3f);
    EXPECT_EQ(controller.GetLookAtPosition(), Vec3(0.0f, 2.0f, 10.0f));
    EXPECT_FLOAT_EQ(controller.GetLookAtWeight(), 0.5f);
    EXPECT_FLOAT_EQ(controller.GetIkGoal(IkGoal::LeftFoot).mPositionWeight, 0.0f);

    // A pass in which nobody sets the goals leaves the animated pose.
    pinner.mPin = false;
    Tick();
    EXPECT_FLOAT_EQ(controller.GetIkGoal(IkGoal::RightHand).mPositionWeight, 0.0f);
    EXPECT_FLOAT_EQ(controller.GetLookAtWeight(), 0.0f);

    // Outside the pass the setters are refused, and a disabled controller runs no pass.
    LogCapture capture;
    controller.SetIkPositionWeight(IkGoal::LeftHand, 1.0f);
    controller.SetIkPositionWeight(IkGoal::LeftHand, 1.0f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_FLOAT_EQ(controller.GetIkGoal(IkGoal::LeftHand).mPositionWeight, 0.0f);
    controller.SetEnabled(false);
    pinner.mLayers.clear();
    Tick();
    EXPECT_TRUE(pinner.mLayers.empty());
}

class AnimationService : public EngineFixture {};

TEST_F(AnimationService, PlaysControllersMadeBeforeItWasAdded) {
    AnimationGraph graph;
    graph.AddState({.mName = "idle"});
    AnimationController& controller =
        mEngine->CreateObject("early").AddComponent<AnimationController>(std::move(graph));
    mEngine->AddService<Animation>(*mEngine);
    mEngine->Tick(kFrame);
    EXPECT_FLOAT_EQ(controller.GetNormalisedTime(), 1.0f / 16.0f);
}

} // namespace
} // namespace hc::test
