#pragma once

#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <string_view>

namespace hc {

/// Names one playing sound inside a backend; 0 is never issued and means "no voice".
using VoiceId = uint32_t;

/// How a voice is started. Volumes reaching a backend already include the master volume.
struct VoiceSettings {
    /// Gain from 0 (silent) to 1 (full).
    float mVolume = 1.0f;
    /// Playback rate factor: 2 plays an octave higher and in half the time.
    float mPitch = 1.0f;
    /// Start again from the beginning at the end, until stopped.
    bool mLoop = false;
    /// Fire-and-forget sound (a shot, a click) rather than a source's own clip.
    bool mOneShot = false;
};

/// Where the engine's sounds end up: a sound device, or nowhere. The Audio service is the only caller; it
/// applies the master volume and keeps each voice's owner, so a backend only mixes.
class AudioBackend {
public:
    /// A backend stops its voices when it goes.
    virtual ~AudioBackend();

    /// Short name for log lines ("silent", "OpenAL").
    virtual std::string_view GetName() const = 0;
    /// Starts a clip; returns its voice, or 0 when the clip could not be started (nothing else changes).
    virtual VoiceId Play(const AudioClipRef& clip, const VoiceSettings& settings) = 0;
    /// Stops a voice; unknown or finished voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    /// Stops every voice.
    virtual void StopAll() = 0;
    /// Changes the gain and pitch of a playing voice; unknown or finished voices are ignored.
    virtual void SetVoice(VoiceId voice, float volume, float pitch) = 0;
    /// True while the voice is audible: started, not stopped, and not past the end of a non-looping clip.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Called once a tick with the unscaled seconds since the previous one: retire finished voices.
    virtual void Update(double seconds) = 0;
};

} // namespace hc
