#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hc {

/// A sound held in memory as interleaved signed 16-bit PCM. Clips are shared and never change once made;
/// sources and voices point at them.
class AudioClip {
public:
    /// Largest WAV file LoadWav reads; anything bigger is refused rather than pulled into memory.
    static constexpr uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    /// A clip from interleaved samples; null when the rate, the channel count (1 or 2) or the sample count
    /// (a whole number of frames, at least one) is unusable.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<int16_t> samples);
    /// Decodes a RIFF/WAVE file held in memory (PCM, 8 or 16 bits, mono or stereo); null with one error line
    /// naming the clip when the bytes are not such a file. Never reads outside the given bytes.
    static std::shared_ptr<const AudioClip> ParseWav(std::string name, std::span<const uint8_t> bytes);
    /// Reads and decodes a WAV file, named after the file's stem; null with one error line when it is missing,
    /// too big or malformed.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path);

    /// Name given when it was made (the file's stem for loaded clips).
    const std::string& GetName() const { return mName; }
    /// Frames per second.
    int GetSampleRate() const { return mSampleRate; }
    /// 1 for mono, 2 for stereo.
    int GetChannels() const { return mChannels; }
    /// Interleaved samples, GetChannels() per frame.
    const std::vector<int16_t>& GetSamples() const { return mSamples; }
    /// Number of frames (samples per channel).
    size_t GetFrameCount() const { return mSamples.size() / static_cast<size_t>(mChannels); }
    /// Length in seconds at normal pitch.
    double GetLength() const { return static_cast<double>(GetFrameCount()) / mSampleRate; }

private:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
        : mName(std::move(name)), mSampleRate(sampleRate), mChannels(channels), mSamples(std::move(samples)) {}

    std::string mName;
    int mSampleRate = 0;
    int mChannels = 0;
    std::vector<int16_t> mSamples;
};

/// Shared, immutable clip.
using AudioClipRef = std::shared_ptr<const AudioClip>;

} // namespace hc
