#include "engine/audio/audio_clip.h"

#include "engine/log/log.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace hc {
namespace {

constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 192000;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t ReadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

bool IsTag(const uint8_t* at, const char (&tag)[5]) { return std::memcmp(at, tag, 4) == 0; }

std::string TagText(const uint8_t* at) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (at[i] >= 0x20 && at[i] < 0x7f) ? static_cast<char>(at[i]) : '?';
    return text;
}

struct WavFormat {
    int mChannels = 0;
    int mSampleRate = 0;
    int mBits = 0;
    int mBlockAlign = 0;
};

/// Reads a fmt chunk; an empty result carries the reason in error.
std::optional<WavFormat> ReadFormat(std::span<const uint8_t> chunk, std::string& error) {
    if (chunk.size() < 16) {
        error = "fmt chunk is " + std::to_string(chunk.size()) + " bytes, needs 16";
        return std::nullopt;
    }
    const uint8_t* at = chunk.data();
    uint16_t format = ReadU16(at);
    if (format == kFormatExtensible) {
        // The extensible layout keeps the real format code in the first two bytes of its sub-format GUID.
        if (chunk.size() < 40 || ReadU16(at + 16) < 22) {
            error = "extensible fmt chunk is too short";
            return std::nullopt;
        }
        format = ReadU16(at + 24);
    }
    if (format != kFormatPcm) {
        error = "format " + std::to_string(format) + " is not PCM";
        return std::nullopt;
    }
    WavFormat result;
    result.mChannels = ReadU16(at + 2);
    const uint32_t rate = ReadU32(at + 4);
    result.mBlockAlign = ReadU16(at + 12);
    result.mBits = ReadU16(at + 14);
    if (result.mChannels != 1 && result.mChannels != 2) {
        error = std::to_string(result.mChannels) + " channels (1 or 2 supported)";
        return std::nullopt;
    }
    if (result.mBits != 8 && result.mBits != 16) {
        error = std::to_string(result.mBits) + " bits per sample (8 or 16 supported)";
        return std::nullopt;
    }
    if (rate < static_cast<uint32_t>(kMinSampleRate) || rate > static_cast<uint32_t>(kMaxSampleRate)) {
        error = "sample rate " + std::to_string(rate) + " is out of range";
        return std::nullopt;
    }
    result.mSampleRate = static_cast<int>(rate);
    if (result.mBlockAlign != result.mChannels * result.mBits / 8) {
        error = "block align " + std::to_string(result.mBlockAlign) + " does not match " +
                std::to_string(result.mChannels) + " channels of " + std::to_string(result.mBits) + " bits";
        return std::nullopt;
    }
    return result;
}

/// Walks the chunks of a RIFF/WAVE file and decodes it; an empty result carries the reason in error.
std::optional<std::vector<int16_t>> Decode(std::span<const uint8_t> bytes, WavFormat& format, std::string& error) {
    if (bytes.size() < 12) {
        error = "file is " + std::to_string(bytes.size()) + " bytes, too short for a RIFF header";
        return std::nullopt;
    }
    if (!IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // Sizes are compared against what is left, never added to a position, so a huge size cannot wrap.
    const uint32_t riffSize = ReadU32(bytes.data() + 4);
    if (riffSize < 4 || riffSize > bytes.size() - 8) {
        error = "RIFF size " + std::to_string(riffSize) + " does not fit the " + std::to_string(bytes.size()) +
                "-byte file";
        return std::nullopt;
    }
    // Bytes after the RIFF chunk (some tools append tags) are not part of the sound.
    const std::span<const uint8_t> body = bytes.subspan(12, riffSize - 4);

    std::optional<WavFormat> found;
    std::optional<std::span<const uint8_t>> data;
    size_t position = 0;
    while (body.size() - position >= 8) {
        const uint8_t* header = body.data() + position;
        const uint32_t size = ReadU32(header + 4);
        const size_t left = body.size() - position - 8;
        if (size > left) {
            error = "chunk '" + TagText(header) + "' of " + std::to_string(size) + " bytes runs past the end";
            return std::nullopt;
        }
        const std::span<const uint8_t> chunk = body.subspan(position + 8, size);
        if (IsTag(header, "fmt ")) {
            if (found) {
                error = "more than one fmt chunk";
                return std::nullopt;
            }
            found = ReadFormat(chunk, error);
            if (!found)
                return std::nullopt;
        } else if (IsTag(header, "data")) {
            if (data) {
                error = "more than one data chunk";
                return std::nullopt;
            }
            data = chunk;
        }
        // Chunks are padded to an even size; a writer that left out the final pad byte is forgiven.
        position += 8 + size;
        if (size % 2 != 0 && position < body.size())
            ++position;
    }
    if (!found) {
        error = "no fmt chunk";
        return std::nullopt;
    }
    if (!data) {
        error = "no data chunk";
        return std::nullopt;
    }
    format = *found;
    const size_t blockAlign = static_cast<size_t>(format.mBlockAlign);
    if (data->empty() || data->size() % blockAlign != 0) {
        error = "data chunk of " + std::to_string(data->size()) + " bytes is not a whole number of " +
                std::to_string(blockAlign) + "-byte frames";
        return std::nullopt;
    }

    std::vector<int16_t> samples;
    if (format.mBits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128.
        samples.resize(data->size());
        for (size_t i = 0; i < data->size(); ++i)
            samples[i] = static_cast<int16_t>(((*data)[i] - 128) * 256);
    } else {
        samples.resize(data->size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(ReadU16(data->data() + 2 * i));
    }
    return samples;
}

} // namespace

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<int16_t> samples) {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate || (channels != 1 && channels != 2) ||
        samples.empty() || samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<const AudioClip> AudioClip::ParseWav(std::string name, std::span<const uint8_t> bytes) {
    WavFormat format;
    std::string error;
    auto samples = Decode(bytes, format, error);
    if (!samples) {
        Log::Error("sound '" + name + "' is not a usable WAV file: " + error);
        return nullptr;
    }
    return FromSamples(std::move(name), format.mSampleRate, format.mChannels, std::move(*samples));
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::Error("sound file '" + path.string() + "' cannot be read: " + ec.message());
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        Log::Error("sound file '" + path.string() + "' is " + std::to_string(size) + " bytes, more than " +
                   std::to_string(kMaxFileBytes));
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::Error("sound file '" + path.string() + "' cannot be read");
        return nullptr;
    }
    return ParseWav(path.stem().string(), bytes);
}

} // namespace hc
