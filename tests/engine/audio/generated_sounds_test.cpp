#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/engine_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace hc {
namespace {

struct GeneratedClip {
    const char* mName;
    bool mLoop;
};

const std::vector<GeneratedClip> kGeneratedClips = {
    {"click", false},
    {"gunshot_pistol", false},
    {"gunshot_rifle", false},
    {"gunshot_shotgun", false},
    {"checkpoint", false},
    {"pedestrian_hit_hard", false},
    {"pedestrian_hit_light", false},
    {"horn", false},
    {"crash_big", false},
    {"crash_small", false},
    {"engine", true},
    {"burning", true},
};

std::filesystem::path SoundFile(const std::filesystem::path& folder, const char* name) {
    return folder / (std::string(name) + ".wav");
}

class GeneratedSound : public ::testing::TestWithParam<GeneratedClip> {};

TEST_P(GeneratedSound, ParsesAsShortMonoClipThatIsAudibleAndUnclipped) {
    const auto clip = AudioClip::LoadWav(SoundFile(HC_SOUNDS_DIR, GetParam().mName));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetName(), GetParam().mName);
    EXPECT_TRUE(clip->GetSampleRate() == 22050 || clip->GetSampleRate() == 44100);
    EXPECT_EQ(clip->GetChannels(), 1);
    if (GetParam().mLoop) {
        EXPECT_NEAR(clip->GetLength(), 1.0, 0.1);
    } else {
        EXPECT_GT(clip->GetLength(), 0.02);
        EXPECT_LE(clip->GetLength(), 1.5);
    }
    const auto& samples = clip->GetSamples();
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const int peak = std::max(-static_cast<int>(*low), static_cast<int>(*high));
    EXPECT_GT(peak, 8000) << "too quiet";
    EXPECT_LT(peak, 32000) << "clipped";
}

TEST_P(GeneratedSound, JoinsWithoutAClick) {
    const auto clip = AudioClip::LoadWav(SoundFile(HC_SOUNDS_DIR, GetParam().mName));
    ASSERT_TRUE(clip);
    const auto& samples = clip->GetSamples();
    if (GetParam().mLoop) {
        // The jump from the last sample back to the first is no bigger than steps inside the loop.
        int largestStep = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
    } else {
        // One-shots start and end at silence.
        EXPECT_LE(std::abs(samples.front()), 64);
        EXPECT_LE(std::abs(samples.back()), 64);
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, GeneratedSound, ::testing::ValuesIn(kGeneratedClips),
                         [](const auto& testCase) { return std::string(testCase.param.mName); });

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedSounds, AreTheSameBytesOnEveryRun) {
    test::TempDir folder;
    std::string command = std::string("\"") + HC_SOUND_GENERATOR + "\" \"" + folder.mPath.string() + "\"";
    for (const GeneratedClip& clip : kGeneratedClips)
        command += std::string(" ") + clip.mName;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const GeneratedClip& clip : kGeneratedClips) {
        const std::string again = ReadAll(SoundFile(folder.mPath, clip.mName));
        EXPECT_FALSE(again.empty()) << clip.mName;
        EXPECT_TRUE(again == ReadAll(SoundFile(HC_SOUNDS_DIR, clip.mName))) << clip.mName;
    }
}

TEST(GeneratedSounds, GeneratorRefusesAClipItHasNoRecipeFor) {
    test::TempDir folder;
    const std::string command =
        std::string("\"") + HC_SOUND_GENERATOR + "\" \"" + folder.mPath.string() + "\" click no_such_clip 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

/// An engine whose Audio service was given no clip folder, as the game makes it, with the folder overrides
/// cleared so the lookup sees what a plain build-tree run sees.
class GeneratedSoundsInGame : public test::EngineFixture {
protected:
    GeneratedSoundsInGame() {
        unsetenv("HARBORCITY_SOUNDS");
        unsetenv("HARBORCITY_ASSETS");
    }
    ~GeneratedSoundsInGame() override {
        unsetenv("HARBORCITY_SOUNDS");
        unsetenv("HARBORCITY_ASSETS");
    }
};

TEST_F(GeneratedSoundsInGame, TheAudioServiceFindsEveryClipByNameWithoutBeingToldWhere) {
    auto backend = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend& silent = *backend;
    Audio& audio = mEngine->AddService<Audio>(*mEngine, std::move(backend));
    for (const GeneratedClip& clip : kGeneratedClips) {
        SCOPED_TRACE(clip.mName);
        const AudioClipRef loaded = audio.LoadClip(clip.mName);
        ASSERT_TRUE(loaded);
        EXPECT_NE(audio.PlayOneShot(loaded, 0.5f), 0u);
        EXPECT_EQ(silent.GetRecords().back().mClip, clip.mName);
    }
}

TEST_F(GeneratedSoundsInGame, ThePackagedAssetsFolderOrTheSoundsVariableTakesPrecedenceOverTheBuildTree) {
    EXPECT_EQ(Audio::FindDefaultClipFolder(), std::filesystem::path(HC_SOUNDS_DIR));

    // An assets folder without synthesised clips (the source tree's) leaves the build tree's in use.
    test::TempDir assets;
    setenv("HARBORCITY_ASSETS", assets.mPath.c_str(), 1);
    EXPECT_EQ(Audio::FindDefaultClipFolder(), std::filesystem::path(HC_SOUNDS_DIR));
    std::filesystem::create_directory(assets.mPath / "Audio");
    EXPECT_EQ(Audio::FindDefaultClipFolder(), assets.mPath / "Audio");

    test::TempDir sounds;
    setenv("HARBORCITY_SOUNDS", sounds.mPath.c_str(), 1);
    EXPECT_EQ(Audio::FindDefaultClipFolder(), sounds.mPath);
}

} // namespace
} // namespace hc
