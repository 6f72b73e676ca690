#include "engine/audio/audio_clip.h"
#include "engine/core/engine_fixture.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace hc {
namespace {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

void PutU32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xff));
}

void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

/// A chunk with a header whose size is the body's unless told otherwise; odd bodies get their pad byte.
Bytes Chunk(const char* tag, const Bytes& body, int64_t claimedSize = -1) {
    Bytes out;
    PutTag(out, tag);
    PutU32(out, claimedSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimedSize));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        out.push_back(0);
    return out;
}

Bytes Format(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    Bytes body;
    PutU16(body, format);
    PutU16(body, channels);
    PutU32(body, rate);
    const uint16_t align = blockAlign < 0 ? static_cast<uint16_t>(channels * bits / 8) : blockAlign;
    PutU32(body, rate * align);
    PutU16(body, align);
    PutU16(body, bits);
    return Chunk("fmt ", body);
}

Bytes MonoFormat() { return Format(1, 1, 22050, 16); }

Bytes Data(const Bytes& body) { return Chunk("data", body); }

Bytes Pcm16(std::initializer_list<int16_t> samples) {
    Bytes out;
    for (int16_t sample : samples)
        PutU16(out, static_cast<uint16_t>(sample));
    return out;
}

/// A RIFF/WAVE file of the chunks, its RIFF size correct unless told otherwise.
Bytes Riff(std::initializer_list<Bytes> chunks, int64_t claimedSize = -1) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    Bytes out;
    PutTag(out, "RIFF");
    PutU32(out, claimedSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimedSize));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(AudioClip, ParsesSixteenBitMonoPcm) {
    const auto clip = AudioClip::ParseWav("beep", Riff({MonoFormat(), Data(Pcm16({0, 1000, -32768, 32767}))}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetName(), "beep");
    EXPECT_EQ(clip->GetSampleRate(), 22050);
    EXPECT_EQ(clip->GetChannels(), 1);
    EXPECT_EQ(clip->GetSamples(), (std::vector<int16_t>{0, 1000, -32768, 32767}));
    EXPECT_DOUBLE_EQ(clip->GetLength(), 4.0 / 22050.0);
}

TEST(AudioClip, WidensUnsignedEightBitStereoToSignedSixteenBit) {
    const auto clip = AudioClip::ParseWav("wide", Riff({Format(1, 2, 8000, 8), Data({128, 0, 255, 129})}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetChannels(), 2);
    EXPECT_EQ(clip->GetFrameCount(), 2u);
    EXPECT_EQ(clip->GetSamples(), (std::vector<int16_t>{0, -32768, 32512, 256}));
    EXPECT_DOUBLE_EQ(clip->GetLength(), 2.0 / 8000.0);
}

TEST(AudioClip, SkipsUnknownChunksWithOddPaddingAndTrailingBytes) {
    Bytes bytes = Riff({Chunk("LIST", {1, 2, 3}), Data(Pcm16({7, 8})), Chunk("junk", {9}), MonoFormat()});
    bytes.insert(bytes.end(), {'I', 'D', '3', 0}); // a tag some tools append after the RIFF chunk
    const auto clip = AudioClip::ParseWav("tagged", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetSamples(), (std::vector<int16_t>{7, 8}));
}

TEST(AudioClip, AcceptsExtensibleFormatWithPcmSubFormat) {
    Bytes body;
    PutU16(body, 0xFFFE);
    PutU16(body, 1);
    PutU32(body, 44100);
    PutU32(body, 88200);
    PutU16(body, 2);
    PutU16(body, 16);
    PutU16(body, 22); // extension size
    PutU16(body, 16); // valid bits
    PutU32(body, 4);  // channel mask
    const uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    body.insert(body.end(), pcmGuid, pcmGuid + 16);
    const auto clip = AudioClip::ParseWav("ext", Riff({Chunk("fmt ", body), Data(Pcm16({5}))}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetSampleRate(), 44100);
}

struct MalformedCase {
    const char* mName;
    Bytes mBytes;
    const char* mReason; // part of the error line
};

std::vector<MalformedCase> MalformedCases() {
    const Bytes data = Data(Pcm16({1, 2}));
    Bytes notRiff = Riff({MonoFormat(), data});
    notRiff[0] = 'R', notRiff[1] = 'I', notRiff[2] = 'F', notRiff[3] = 'X';
    Bytes notWave = Riff({MonoFormat(), data});
    notWave[8] = 'A';
    Bytes shortFmt;
    PutU16(shortFmt, 1);
    PutU16(shortFmt, 1);
    PutU32(shortFmt, 22050);
    Bytes shortExtensible = MonoFormat();
    shortExtensible[8] = 0xFE, shortExtensible[9] = 0xFF;
    return {
        {"Empty", {}, "too short"},
        {"HeaderOnly", {'R', 'I', 'F', 'F', 4, 0, 0}, "too short"},
        {"NotRiff", notRiff, "not a RIFF/WAVE"},
        {"NotWave", notWave, "not a RIFF/WAVE"},
        {"RiffSizePastEnd", Riff({MonoFormat(), data}, 1000), "RIFF size"},
        {"RiffSizeHuge", Riff({MonoFormat(), data}, 0xFFFFFFFF), "RIFF size"},
        {"RiffSizeBelowWaveTag", Riff({MonoFormat(), data}, 2), "RIFF size"},
        {"ChunkPastEnd", Riff({MonoFormat(), Chunk("data", Pcm16({1, 2}), 400)}), "runs past the end"},
        {"ChunkSizeWrapsAround", Riff({MonoFormat(), Chunk("data", Pcm16({1, 2}), 0xFFFFFFF8)}), "runs past the end"},
        {"FmtTooShort", Riff({Chunk("fmt ", shortFmt), data}), "needs 16"},
        {"ExtensibleTooShort", Riff({shortExtensible, data}), "extensible"},
        {"FloatSamples", Riff({Format(3, 1, 22050, 32), data}), "not PCM"},
        {"Adpcm", Riff({Format(2, 1, 22050, 4), data}), "not PCM"},
        {"NoChannels", Riff({Format(1, 0, 22050, 16, 2), data}), "0 channels"},
        {"ThreeChannels", Riff({Format(1, 3, 22050, 16), data}), "3 channels"},
        {"TwentyFourBits", Riff({Format(1, 1, 22050, 24), data}), "24 bits"},
        {"ZeroRate", Riff({Format(1, 1, 0, 16), data}), "sample rate"},
        {"HugeRate", Riff({Format(1, 1, 4000000, 16), data}), "sample rate"},
        {"WrongBlockAlign", Riff({Format(1, 1, 22050, 16, 4), data}), "block align"},
        {"NoFmt", Riff({data}), "no fmt"},
        {"NoData", Riff({MonoFormat()}), "no data"},
        {"TwoFmtChunks", Riff({MonoFormat(), MonoFormat(), data}), "more than one fmt"},
        {"TwoDataChunks", Riff({MonoFormat(), data, data}), "more than one data"},
        {"EmptyData", Riff({MonoFormat(), Data({})}), "whole number"},
        {"PartialFrame", Riff({Format(1, 2, 22050, 16), Data(Pcm16({1, 2, 3}))}), "whole number"},
    };
}

class MalformedWav : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedWav, IsRejectedWithOneErrorLine) {
    LogCapture capture;
    // An exact-size copy, so a read past the end shows up under the address sanitizer.
    const Bytes bytes = GetParam().mBytes;
    EXPECT_FALSE(AudioClip::ParseWav("broken", bytes));
    ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "sound 'broken'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, GetParam().mReason)) << capture.Records().front().mMessage;
}

INSTANTIATE_TEST_SUITE_P(AudioClip, MalformedWav, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& testCase) { return std::string(testCase.param.mName); });

TEST(AudioClip, RejectsEveryTruncationOfAValidFile) {
    const Bytes whole = Riff({Chunk("LIST", {1, 2, 3}), Format(1, 2, 22050, 16), Data(Pcm16({1, 2, 3, 4}))});
    ASSERT_TRUE(AudioClip::ParseWav("whole", whole));
    LogCapture capture;
    size_t parses = 0;
    for (size_t size = 0; size < whole.size(); ++size) {
        Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(AudioClip::ParseWav("cut", prefix)) << size << " bytes";
        ++parses;
        // A writer that stopped early but kept its RIFF size honest: the cut has to be found in the chunks.
        if (size >= 12) {
            const Bytes honest = [&] {
                Bytes fixed = prefix;
                const uint32_t riffSize = static_cast<uint32_t>(size - 8);
                for (int i = 0; i < 4; ++i)
                    fixed[4 + i] = static_cast<uint8_t>((riffSize >> (8 * i)) & 0xff);
                return fixed;
            }();
            EXPECT_FALSE(AudioClip::ParseWav("cut", honest)) << size << " bytes, honest RIFF size";
            ++parses;
        }
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), parses);
}

TEST(AudioClip, LoadWavNamesTheClipAfterTheFileAndReportsAMissingOne) {
    test::TempDir folder;
    const Bytes bytes = Riff({MonoFormat(), Data(Pcm16({3}))});
    std::ofstream(folder.mPath / "horn.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto clip = AudioClip::LoadWav(folder.mPath / "horn.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetName(), "horn");

    LogCapture capture;
    EXPECT_FALSE(AudioClip::LoadWav(folder.mPath / "missing.wav"));
    EXPECT_FALSE(AudioClip::LoadWav(folder.mPath)); // a folder is not a file
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "missing.wav"));
}

} // namespace
} // namespace hc
