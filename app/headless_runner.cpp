#include "headless_runner.h"

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>

namespace hc::app {
namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

// The scene option is a build index when it is all digits, a scene name otherwise.
int ResolveScene(const SceneManager& scenes, const std::string& scene) {
    int index = -1;
    const auto [end, error] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    if (error == std::errc() && end == scene.data() + scene.size())
        return index >= 0 && index < scenes.GetSceneCount() ? index : -1;
    return scenes.FindIndex(scene);
}

} // namespace

int RunHeadless(const AppOptions& options) {
    EngineConfig config;
    config.mDataDirectory = options.mDataDirectory;
    config.mSeed = options.mSeed ? *options.mSeed : Random::SeedFromClock();
    config.mLogToFile = true;
    Engine engine(config);
    content::RegisterScenes(engine);

    SceneManager& scenes = engine.GetScenes();
    const int scene = ResolveScene(scenes, options.mScene);
    if (scene < 0) {
        Log::Error("no scene '" + options.mScene + "' in the build list");
        return 2;
    }
    scenes.Load(scene);

    // Limits are counted in frames so that a run of S seconds is exactly S * 60 frames.
    std::optional<uint64_t> frameLimit = options.mFrames;
    if (options.mSeconds) {
        const auto secondsFrames = static_cast<uint64_t>(std::llround(*options.mSeconds / kHeadlessFrameSeconds));
        frameLimit = frameLimit ? std::min(*frameLimit, secondsFrames) : secondsFrames;
    }

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    uint64_t frames = 0;
    while ((!frameLimit || frames < *frameLimit) && !engine.GetScreen().IsQuitRequested() && !gInterrupted.load()) {
        engine.Tick(kHeadlessFrameSeconds);
        ++frames;
    }
    engine.Quit();

    std::printf("ran scene '%s' (build index %d): %llu frames, %.3f s simulated\n", scenes.GetActiveName().c_str(),
                scenes.GetActiveIndex(), static_cast<unsigned long long>(frames), engine.GetTime().GetTime());
    std::fflush(stdout);
    return 0;
}

} // namespace hc::app
