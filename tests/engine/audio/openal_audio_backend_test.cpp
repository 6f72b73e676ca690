#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/engine_fixture.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace hc {
namespace {

/// OpenAL Soft on its "null" driver: a real device and mixer that play in real time into nowhere, so the
/// backend runs on machines without a sound card. The driver is chosen before the library first starts
/// (each test case runs in a process of its own, and no OpenAL call comes before the fixture).
class OpenAlBackend : public test::EngineFixture {
protected:
    OpenAlBackend() { setenv("ALSOFT_DRIVERS", "null", 1); }
};

/// The backend on the null device, installed in the Audio service; the tests are skipped where not even
/// the null device opens (an OpenAL Soft built without it).
class OpenAlPlayback : public OpenAlBackend {
protected:
    void SetUp() override {
        std::unique_ptr<AudioBackend> backend = OpenAlAudioBackend::OpenOrSilent();
        mOpenAl = dynamic_cast<OpenAlAudioBackend*>(backend.get());
        if (!mOpenAl)
            GTEST_SKIP() << "no OpenAL device opens here, not even the null one";
        mAudio = &mEngine->AddService<Audio>(*mEngine, std::move(backend));
        mAudio->SetClipFolder(HC_SOUNDS_DIR);
    }

    /// Ticks in real time until done() holds or the wall-clock limit passes.
    template <class F> bool TickUntil(F done, double limitSeconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mEngine->Tick(0.01);
        }
        return true;
    }

    OpenAlAudioBackend* mOpenAl = nullptr;
    Audio* mAudio = nullptr;
};

TEST_F(OpenAlBackend, UnopenableDeviceFallsBackToSilentWithOneLogLine) {
    LogCapture capture;
    std::unique_ptr<AudioBackend> backend = OpenAlAudioBackend::OpenOrSilent("harborcity-no-such-device");
    ASSERT_NE(dynamic_cast<SilentAudioBackend*>(backend.get()), nullptr);
    ASSERT_EQ(capture.Records().size(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "harborcity-no-such-device"));

    // The game goes on with the silent backend.
    Audio& audio = mEngine->AddService<Audio>(*mEngine, std::move(backend));
    audio.SetClipFolder(HC_SOUNDS_DIR);
    EXPECT_NE(audio.PlayOneShot(audio.LoadClip("click")), 0u);
}

TEST_F(OpenAlPlayback, NullDevicePlaysAClipToItsEndWhileALoopGoesOn) {
    AudioSource& button = mEngine->CreateObject("button").AddComponent<AudioSource>();
    button.SetClip(mAudio->LoadClip("click"));
    AudioSource& car = mEngine->CreateObject("car").AddComponent<AudioSource>();
    car.SetClip(mAudio->LoadClip("engine"));
    car.SetLoop(true);
    car.SetPitch(1.5f);
    mAudio->SetMasterVolume(0.5f);

    button.Play();
    car.Play();
    EXPECT_TRUE(button.IsPlaying());
    EXPECT_TRUE(car.IsPlaying());
    EXPECT_TRUE(TickUntil([&] { return !button.IsPlaying(); })) << "the click never ended";
    EXPECT_TRUE(car.IsPlaying());

    // The click's buffer is reused; the engine loop has its own.
    button.PlayOneShot(button.GetClip());
    button.Play();
    EXPECT_EQ(mOpenAl->GetBufferCount(), 2u);

    car.Stop();
    EXPECT_FALSE(car.IsPlaying());
}

TEST_F(OpenAlPlayback, OneShotsBeyondThePoolTakeOverTheOldest) {
    const AudioClipRef crash = mAudio->LoadClip("crash_big");
    std::vector<VoiceId> shots;
    for (int i = 0; i < OpenAlAudioBackend::kOneShotSources + 2; ++i)
        shots.push_back(mAudio->PlayOneShot(crash));
    for (VoiceId shot : shots)
        ASSERT_NE(shot, 0u);
    EXPECT_FALSE(mAudio->IsPlaying(shots[0]));
    EXPECT_FALSE(mAudio->IsPlaying(shots[1]));
    EXPECT_TRUE(mAudio->IsPlaying(shots[2]));
    EXPECT_TRUE(mAudio->IsPlaying(shots.back()));
}

} // namespace
} // namespace hc
