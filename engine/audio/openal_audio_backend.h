#pragma once

#include "engine/audio/audio_backend.h"

#include <memory>
#include <string>

namespace hc {

/// Plays voices on a sound device through OpenAL Soft: one buffer per clip, kept while the clip lives; a
/// fixed pool of sources for one-shots (the oldest one-shot gives way when all are busy) and a source of
/// its own for every other voice. All calls come from the main thread.
class OpenAlAudioBackend final : public AudioBackend {
public:
    /// Sources set aside for one-shots.
    static constexpr int kOneShotSources = 16;

    /// Opens the named device (empty: the default one) and returns a backend on it. When no device or
    /// context can be had, writes one warning line and returns a silent backend instead.
    static std::unique_ptr<AudioBackend> OpenOrSilent(const std::string& deviceName = {});
    /// Stops every voice and closes the device.
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    /// The name the device reports.
    const std::string& GetDeviceName() const;
    /// Number of clips with a buffer on the device.
    size_t GetBufferCount() const;

    /// "OpenAL".
    std::string_view GetName() const override { return "OpenAL"; }
    /// Uploads the clip on first use and starts a source on it; 0 when the device refuses.
    VoiceId Play(const AudioClipRef& clip, const VoiceSettings& settings) override;
    /// Stops the voice's source and gives it back.
    void Stop(VoiceId voice) override;
    /// Stops every source.
    void StopAll() override;
    /// Sets the source's gain and pitch.
    void SetVoice(VoiceId voice, float volume, float pitch) override;
    /// True while the device still plays the voice's source.
    bool IsPlaying(VoiceId voice) const override;
    /// Gives back the sources of voices the device has finished and drops buffers of clips no one holds.
    void Update(double seconds) override;

private:
    struct State;
    explicit OpenAlAudioBackend(std::unique_ptr<State> state);

    std::unique_ptr<State> mState;
};

} // namespace hc
