#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <vector>

namespace hc {

class Audio;

/// Plays sounds for its scene object: its own clip (Play, Stop, looping) and any number of one-shots on
/// top. The mix is plain 2D; the object's position does not pan or attenuate. Everything the source plays
/// stops when it is disabled, its object is hidden or destroyed. Without an Audio service it stays silent.
class AudioSource : public Component {
public:
    /// The clip Play starts.
    const AudioClipRef& GetClip() const { return mClip; }
    /// Sets the clip Play starts; a clip already playing goes on until stopped.
    void SetClip(AudioClipRef clip) { mClip = std::move(clip); }
    /// Volume of the source, 0 to 1.
    float GetVolume() const { return mVolume; }
    /// Sets the volume (clamped to 0..1); what the source is playing follows at once.
    void SetVolume(float volume);
    /// Playback rate factor.
    float GetPitch() const { return mPitch; }
    /// Sets the pitch (clamped to the Audio service's range); what the source is playing follows at once.
    void SetPitch(float pitch);
    /// Whether Play loops the clip.
    bool IsLooping() const { return mLoop; }
    /// Sets whether Play loops the clip; takes effect at the next Play.
    void SetLoop(bool loop) { mLoop = loop; }
    /// Whether the clip starts each time the source becomes enabled on an active object.
    bool GetPlayOnEnable() const { return mPlayOnEnable; }
    /// Sets whether the clip starts each time the source becomes enabled on an active object.
    void SetPlayOnEnable(bool playOnEnable) { mPlayOnEnable = playOnEnable; }

    /// Starts the clip from the beginning (restarting it if it plays); ignored without a clip or while the
    /// source is disabled or its object hidden.
    void Play();
    /// Stops the clip and the source's one-shots.
    void Stop();
    /// True while the source's own clip is audible (one-shots do not count).
    bool IsPlaying() const;
    /// Plays a clip once at the source's volume times volumeScale (clamped to 0..1), alongside whatever
    /// else plays; ignored while the source is disabled or its object hidden.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);

protected:
    /// Starts the clip when play-on-enable is set.
    void OnEnable() override;
    /// Stops everything the source plays (also runs when the object is hidden or destroyed).
    void OnDisable() override;

private:
    struct OneShot {
        VoiceId mVoice = 0;
        float mScale = 1.0f;
    };

    Audio* FindAudio() const;
    void RefreshVoices();

    AudioClipRef mClip;
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    bool mLoop = false;
    bool mPlayOnEnable = false;
    VoiceId mVoice = 0;
    std::vector<OneShot> mOneShots;
};

} // namespace hc
