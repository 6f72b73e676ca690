#include "engine/core/engine_fixture.h"

#include <random>

namespace hc::test {

TempDir::TempDir() {
    std::random_device device;
    mPath = std::filesystem::temp_directory_path() / ("harborcity-test-" + std::to_string(device()));
    std::filesystem::create_directories(mPath);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

EngineFixture::EngineFixture() {
    EngineConfig config;
    config.mDataDirectory = mData.mPath;
    config.mSeed = 1234;
    mEngine = std::make_unique<Engine>(config);
}

void EngineFixture::Simulate(double seconds) {
    const auto frames = static_cast<long>(seconds / mFrameTime + 0.5);
    for (long i = 0; i < frames; ++i)
        Tick();
}

} // namespace hc::test
