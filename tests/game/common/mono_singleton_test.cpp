#include "engine/core/engine_fixture.h"
#include "game/common/mono_singleton.h"

namespace hc::test {
namespace {

class Registry : public MyAd::MonoSingleton<Registry> {
public:
    int mStarts = 0;

protected:
    void OnStart() override { ++mStarts; }
};

class MonoSingletonTest : public EngineFixture {
protected:
    MonoSingletonTest() {
        mEngine->GetScenes().AddScene({"One", [](Engine&, const std::shared_ptr<void>&) {}, {}});
    }
};

TEST_F(MonoSingletonTest, KeepsTheFirstInstanceAndDestroysALaterOnesObject) {
    LogCapture capture;
    SceneObject& first = mEngine->CreateObject("first");
    auto& kept = first.AddComponent<Registry>();
    Handle<SceneObject> second = mEngine->CreateObject("second");
    second->AddComponent<Registry>();
    Tick();

    EXPECT_EQ(Registry::Instance(), &kept);
    EXPECT_FALSE(second);
    EXPECT_EQ(kept.mStarts, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Registry[" + std::to_string(first.GetInstanceId()) + "] Awake"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u); // both instances announce themselves

    mEngine->GetScenes().Load("One");
    Tick();
    EXPECT_EQ(Registry::Instance(), &kept); // survived the load
}

TEST_F(MonoSingletonTest, WithoutGlobalNeitherRegistersNorSurvivesButInstanceFindsIt) {
    Handle<SceneObject> object = mEngine->CreateObject("local");
    {
        Engine::ConstructionScope scope(*mEngine); // so the flag is set before the creation hook runs
        object->AddComponent<Registry>().global = false;
    }
    Handle<SceneObject> other = mEngine->CreateObject("other");
    {
        Engine::ConstructionScope scope(*mEngine);
        other->AddComponent<Registry>().global = false;
    }
    Tick();
    EXPECT_TRUE(other); // no registered instance, so no duplicate is removed
    EXPECT_EQ(Registry::Instance(), object->GetComponent<Registry>());

    mEngine->GetScenes().Load("One");
    Tick();
    EXPECT_FALSE(object);
    EXPECT_EQ(Registry::Instance(), nullptr);
}

TEST_F(MonoSingletonTest, InstanceIsNoneWhenNothingExists) { EXPECT_EQ(Registry::Instance(), nullptr); }

} // namespace
} // namespace hc::test
