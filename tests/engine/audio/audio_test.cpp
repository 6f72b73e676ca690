#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/engine_fixture.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hc {
namespace {

constexpr int kRate = 1000;

/// An engine with the Audio service on a silent backend whose records the tests read.
class AudioPlayback : public test::EngineFixture {
protected:
    AudioPlayback() {
        auto backend = std::make_unique<SilentAudioBackend>();
        mSilent = backend.get();
        mAudio = &mEngine->AddService<Audio>(*mEngine, std::move(backend));
    }

    static AudioClipRef Clip(std::string name, double seconds) {
        return AudioClip::FromSamples(std::move(name), kRate, 1,
                                      std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 100));
    }

    AudioSource& Source(AudioClipRef clip, SceneObject* parent = nullptr) {
        AudioSource& source = mEngine->CreateObject("speaker", parent).AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        return source;
    }

    std::vector<AudioRecord> Records(AudioEvent event) const {
        std::vector<AudioRecord> found;
        for (const AudioRecord& record : mSilent->GetRecords())
            if (record.mEvent == event)
                found.push_back(record);
        return found;
    }

    SilentAudioBackend* mSilent = nullptr;
    Audio* mAudio = nullptr;
};

TEST_F(AudioPlayback, SilentBackendRecordsAOneShotWithItsVolume) {
    mAudio->SetMasterVolume(0.8f);
    AudioSource& gun = Source(Clip("engine", 1.0));
    gun.SetVolume(0.5f);
    gun.SetPitch(1.25f);
    gun.PlayOneShot(Clip("gunshot_pistol", 0.4), 0.5f);
    mAudio->PlayOneShot(Clip("click", 0.05), 0.7f);

    ASSERT_EQ(mSilent->GetRecords().size(), 2u);
    const AudioRecord& shot = mSilent->GetRecords()[0];
    EXPECT_EQ(shot.mEvent, AudioEvent::Started);
    EXPECT_EQ(shot.mClip, "gunshot_pistol");
    EXPECT_FLOAT_EQ(shot.mVolume, 0.5f * 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(shot.mPitch, 1.25f);
    EXPECT_FALSE(shot.mLoop);
    EXPECT_TRUE(shot.mOneShot);
    const AudioRecord& click = mSilent->GetRecords()[1];
    EXPECT_EQ(click.mClip, "click");
    EXPECT_FLOAT_EQ(click.mVolume, 0.7f * 0.8f);
    EXPECT_TRUE(click.mOneShot);
    // A one-shot is not the source's own clip.
    EXPECT_FALSE(gun.IsPlaying());
}

TEST_F(AudioPlayback, MasterVolumeScalesNewAndPlayingVoicesAndIsClamped) {
    AudioSource& engine = Source(Clip("engine", 1.0));
    engine.SetLoop(true);
    engine.SetVolume(0.8f);
    mAudio->SetMasterVolume(0.5f);
    engine.Play();
    ASSERT_EQ(mSilent->GetRecords().size(), 1u);
    EXPECT_FLOAT_EQ(mSilent->GetRecords()[0].mVolume, 0.4f);
    const VoiceId voice = mSilent->GetRecords()[0].mVoice;

    mAudio->SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(mSilent->FindVoice(voice)->mSettings.mVolume, 0.2f);
    engine.SetVolume(2.0f); // clamped to 1
    EXPECT_FLOAT_EQ(engine.GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(mSilent->FindVoice(voice)->mSettings.mVolume, 0.25f);

    for (const auto& [asked, kept] : {std::pair{1.5f, 1.0f}, std::pair{-0.5f, 0.0f}, std::pair{NAN, 0.0f}}) {
        mAudio->SetMasterVolume(asked);
        EXPECT_FLOAT_EQ(mAudio->GetMasterVolume(), kept) << asked;
        EXPECT_FLOAT_EQ(mSilent->FindVoice(voice)->mSettings.mVolume, kept) << asked;
    }
}

TEST_F(AudioPlayback, ClipPlaysForItsLengthOverItsPitchInUnscaledTime) {
    AudioSource& fast = Source(Clip("horn", 1.0));
    fast.SetPitch(2.0f);
    AudioSource& loop = Source(Clip("burning", 0.3));
    loop.SetLoop(true);
    fast.Play();
    loop.Play();
    // A paused game does not hold a sound that is already playing, as a sound device would not.
    mEngine->GetTime().SetTimeScale(0.0f);

    Simulate(0.45);
    EXPECT_TRUE(fast.IsPlaying());
    Simulate(0.1);
    EXPECT_FALSE(fast.IsPlaying());
    Simulate(3.0);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_EQ(Records(AudioEvent::Stopped).size(), 0u) << "reaching the end is not a stop";
}

TEST_F(AudioPlayback, PitchChangeMidwayShortensOnlyTheRest) {
    AudioSource& source = Source(Clip("horn", 1.0));
    source.Play();
    Simulate(0.5);
    source.SetPitch(2.0f); // the remaining half second of clip now takes a quarter of a second
    Simulate(0.2);
    EXPECT_TRUE(source.IsPlaying());
    Simulate(0.1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioPlayback, PlayRestartsTheClipInsteadOfStackingIt) {
    AudioSource& engine = Source(Clip("engine", 1.0));
    engine.SetLoop(true);
    engine.Play();
    engine.Play();
    EXPECT_EQ(mSilent->GetVoiceCount(), 1u);
    EXPECT_EQ(Records(AudioEvent::Stopped).size(), 1u);
    EXPECT_EQ(Records(AudioEvent::Started).size(), 2u);
    EXPECT_TRUE(Records(AudioEvent::Started).back().mLoop);
}

TEST_F(AudioPlayback, PlayOnEnableStartsTheClipEachTimeTheObjectIsShownAndHiddenSourcesStaySilent) {
    SceneObject& car = mEngine->CreateObject("car");
    car.SetActive(false);
    AudioSource& engine = Source(Clip("engine", 1.0), &car);
    engine.SetLoop(true);
    engine.SetPlayOnEnable(true);
    engine.Play();
    engine.PlayOneShot(Clip("horn", 0.8));
    EXPECT_TRUE(mSilent->GetRecords().empty());

    car.SetActive(true);
    EXPECT_TRUE(engine.IsPlaying());
    car.SetActive(false);
    car.SetActive(true);
    EXPECT_EQ(Records(AudioEvent::Started).size(), 2u);
    EXPECT_EQ(Records(AudioEvent::Stopped).size(), 1u);
}

struct StopCase {
    const char* mName;
    std::function<void(Engine&, AudioSource&)> mAct;
};

class AudioSourceStops : public AudioPlayback, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AudioSourceStops, EverythingItPlays) {
    SceneObject& parent = mEngine->CreateObject("car");
    AudioSource& source = Source(Clip("engine", 1.0), &parent);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Clip("crash_big", 1.4));
    ASSERT_EQ(mSilent->GetVoiceCount(), 2u);

    GetParam().mAct(*mEngine, source);
    Tick();
    EXPECT_EQ(mSilent->GetVoiceCount(), 0u);
    EXPECT_EQ(Records(AudioEvent::Stopped).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    AudioPlayback, AudioSourceStops,
    ::testing::Values(
        StopCase{"WhenItsObjectIsHidden", [](Engine&, AudioSource& s) { s.GetObject().SetActive(false); }},
        StopCase{"WhenAParentIsHidden", [](Engine&, AudioSource& s) { s.GetObject().GetParent()->SetActive(false); }},
        StopCase{"WhenItsObjectIsDestroyed", [](Engine& e, AudioSource& s) { e.Destroy(s.GetObject()); }},
        StopCase{"WhenAParentIsDestroyed", [](Engine& e, AudioSource& s) { e.Destroy(*s.GetObject().GetParent()); }},
        StopCase{"WhenItIsDisabled", [](Engine&, AudioSource& s) { s.SetEnabled(false); }},
        StopCase{"WhenStopped", [](Engine&, AudioSource& s) { s.Stop(); }}),
    [](const auto& testCase) { return std::string(testCase.param.mName); });

TEST_F(AudioPlayback, LoadClipCachesAndReportsAMissingOrUnsafeNameOnce) {
    mAudio->SetClipFolder(HC_SOUNDS_DIR);
    const AudioClipRef horn = mAudio->LoadClip("horn");
    ASSERT_TRUE(horn);
    EXPECT_EQ(mAudio->LoadClip("horn"), horn);

    LogCapture capture;
    EXPECT_FALSE(mAudio->LoadClip("no_such_clip"));
    EXPECT_FALSE(mAudio->LoadClip("no_such_clip"));
    EXPECT_FALSE(mAudio->LoadClip("../Audio/horn"));
    EXPECT_FALSE(mAudio->LoadClip(""));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3u);
}

using AudioWithoutService = test::EngineFixture;

TEST_F(AudioWithoutService, SourceStaysSilentWithoutFailing) {
    AudioSource& source = mEngine->CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(AudioClip::FromSamples("horn", kRate, 1, std::vector<int16_t>(100, 1)));
    source.Play();
    source.PlayOneShot(source.GetClip());
    EXPECT_FALSE(source.IsPlaying());
    mEngine->Destroy(source.GetObject());
    Tick();
}

} // namespace
} // namespace hc
