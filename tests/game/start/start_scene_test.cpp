#include "engine/core/engine_fixture.h"
#include "engine/host/host_bridge.h"
#include "engine/log/log.h"
#include "engine/ui/ui_image.h"
#include "game/start/recording_host.h"
#include "game/start/start_scene.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace hc::test {
namespace {

using game::StartScene;

/// The three scenes of the game, the loading scene set up like the shipped one and a gameplay scene whose
/// preparation reports half its progress and then waits for the test to let it finish.
class StartSceneTest : public EngineFixture {
protected:
    explicit StartSceneTest(std::set<std::string> missingHostMethods = {}) {
        mEngine->AddService<HostBridge>(*mEngine, std::make_unique<RecordingHost>(mHostCalls, missingHostMethods));
        SceneManager& scenes = mEngine->GetScenes();
        scenes.AddScene({"Menu", [](Engine&, const std::shared_ptr<void>&) {}, {}});
        scenes.AddScene(
            {"StartScene", [this](Engine& engine, const std::shared_ptr<void>&) { SetUpLoading(engine); }, {}});
        scenes.AddScene({"GamePlay", [](Engine& engine, const std::shared_ptr<void>&) { engine.CreateObject("City"); },
                         [this](const SceneDefinition::ProgressFn& progress) {
                             progress(0.5f);
                             while (!mLetLoadFinish)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                             return std::shared_ptr<void>();
                         }});
    }
    ~StartSceneTest() override {
        // The waiting preparation reads mLetLoadFinish: end it and the engine that joins it while it exists.
        mLetLoadFinish = true;
        mEngine.reset();
    }

    void SetUpLoading(Engine& engine) {
        Engine::ConstructionScope scope(engine);
        SceneObject& canvas = engine.CreateObject("Canvas");
        mFill = &engine.CreateObject("Fill", &canvas).AddComponent<UiImage>();
        mFill->SetFillAmount(0.0f);
        mRotator = &engine.CreateObject("Rotator", &canvas);
        mStart = &canvas.AddComponent<StartScene>();
        mStart->Fill_Img = mFill;
        mStart->Rotator = mRotator;
    }

    /// Loads the loading scene as the menu's play button does; its first frame runs in the next tick.
    void OpenLoadingScene() {
        mEngine->GetScenes().Load("StartScene");
        Tick();
        ASSERT_EQ(mEngine->GetScenes().GetActiveName(), "StartScene");
    }

    /// Ticks until the gameplay scene's preparation has reported its half-way progress.
    void WaitForHalfWay() {
        for (int i = 0; i < 5000 && !(mStart->async && mStart->async->GetProgress() > 0.0f); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Tick();
        }
        ASSERT_GT(mStart->async->GetProgress(), 0.0f);
    }

    std::vector<std::string> mHostCalls;
    std::atomic<bool> mLetLoadFinish{false};
    Handle<StartScene> mStart;
    Handle<UiImage> mFill;
    Handle<SceneObject> mRotator;
};

TEST_F(StartSceneTest, OneSecondAfterOpeningStartsLoadingTheGameAndAsksForNativeAd102) {
    OpenLoadingScene();
    Simulate(0.95);
    EXPECT_FALSE(mStart->async);
    EXPECT_FALSE(mEngine->GetScenes().IsLoadPending());
    EXPECT_TRUE(mHostCalls.empty());

    Simulate(0.1);
    EXPECT_TRUE(mStart->async);
    EXPECT_TRUE(mEngine->GetScenes().IsLoadPending());
    EXPECT_EQ(mHostCalls, (std::vector<std::string>{"ADShowNative(102)"}));

    mLetLoadFinish = true;
    for (int i = 0; i < 5000 && mEngine->GetScenes().GetActiveName() != "GamePlay"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Tick();
    }
    EXPECT_EQ(mEngine->GetScenes().GetActiveName(), "GamePlay");
    EXPECT_FALSE(mStart); // the loading scene is replaced
    EXPECT_EQ(mHostCalls.size(), 1u);
}

TEST_F(StartSceneTest, SlowLoadFillsTheBarWithItsProgressWhileTheIndicatorTurnsEveryFrame) {
    OpenLoadingScene();
    EXPECT_FLOAT_EQ(mFill->GetFillAmount(), 0.0f); // no load yet: the bar is left alone
    Simulate(1.05);
    WaitForHalfWay();
    Tick();
    EXPECT_FLOAT_EQ(mFill->GetFillAmount(), mStart->async->GetProgress());
    EXPECT_FLOAT_EQ(mFill->GetFillAmount(), 0.45f); // half of the preparation's share of the progress

    // A fixed step per frame, whatever the frame time.
    for (double frameTime : {1.0 / 60.0, 1.0 / 10.0}) {
        mFrameTime = frameTime;
        mRotator->SetLocalRotation(math::Identity());
        for (int frame = 0; frame < 10; ++frame)
            Tick();
        EXPECT_NEAR(math::Angle(math::Identity(), mRotator->GetLocalRotation()), 30.0f, 1e-3f) << frameTime;
        EXPECT_NEAR(math::Angle(mRotator->GetForward(), math::kForward), 0.0f, 1e-3f); // about its own Z axis
    }
    EXPECT_FLOAT_EQ(mFill->GetFillAmount(), 0.45f);
}

class StartSceneWithoutNativeAdTest : public StartSceneTest {
protected:
    StartSceneWithoutNativeAdTest() : StartSceneTest({"ADShowNative(text)"}) {}
};

TEST_F(StartSceneWithoutNativeAdTest, FailedAdCommandIsLoggedAndTheLoadGoesOn) {
    LogCapture capture;
    OpenLoadingScene();
    Simulate(1.05);

    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no method ADShowNative(text)"));
    EXPECT_TRUE(mHostCalls.empty());
    ASSERT_TRUE(mStart->async);
    EXPECT_TRUE(mEngine->GetScenes().IsLoadPending());
    WaitForHalfWay();
    Tick();
    EXPECT_FLOAT_EQ(mFill->GetFillAmount(), 0.45f); // the bar still follows the load
}

} // namespace
} // namespace hc::test
