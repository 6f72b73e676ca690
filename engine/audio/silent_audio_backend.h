#pragma once

#include "engine/audio/audio_backend.h"

#include <deque>
#include <map>
#include <string>

namespace hc {

/// What happened to a voice of the silent backend.
enum class AudioEvent { Started, Stopped };

/// One start or explicit stop seen by the silent backend (voices that simply end are not recorded).
struct AudioRecord {
    /// Start or stop.
    AudioEvent mEvent = AudioEvent::Started;
    /// Name of the clip.
    std::string mClip{};
    /// Gain the voice had, master volume included.
    float mVolume = 1.0f;
    /// Pitch the voice had.
    float mPitch = 1.0f;
    /// Whether the voice loops.
    bool mLoop = false;
    /// Whether it was a one-shot.
    bool mOneShot = false;
    /// The voice it concerns.
    VoiceId mVoice = 0;
};

/// A backend that plays nothing but keeps time: a voice counts as playing until its clip's length divided
/// by its pitch has passed (looping voices until stopped). Headless runs and tests use it; tests read
/// the records to see what would have been heard.
class SilentAudioBackend final : public AudioBackend {
public:
    /// Records kept; older ones are dropped so a long headless run does not grow without bound.
    static constexpr size_t kMaxRecords = 4096;

    /// State of one voice that is still playing.
    struct Voice {
        /// The clip being played.
        AudioClipRef mClip{};
        /// Volume, pitch and loop as last set.
        VoiceSettings mSettings;
        /// Seconds into the clip at normal pitch.
        double mPosition = 0.0;
    };

    /// "silent".
    std::string_view GetName() const override { return "silent"; }
    /// Records the start and keeps the voice until it ends or is stopped.
    VoiceId Play(const AudioClipRef& clip, const VoiceSettings& settings) override;
    /// Records the stop of a playing voice.
    void Stop(VoiceId voice) override;
    /// Records a stop for every playing voice.
    void StopAll() override;
    /// Changes a playing voice's gain and pitch (not recorded).
    void SetVoice(VoiceId voice, float volume, float pitch) override;
    /// True until the voice's clip has run out or it was stopped.
    bool IsPlaying(VoiceId voice) const override;
    /// Moves every voice on by seconds times its pitch and drops those past their clip's end.
    void Update(double seconds) override;

    /// Starts and explicit stops, oldest first.
    const std::deque<AudioRecord>& GetRecords() const { return mRecords; }
    /// Forgets the records (voices keep playing).
    void ClearRecords() { mRecords.clear(); }
    /// The voice if it is still playing, else null.
    const Voice* FindVoice(VoiceId voice) const;
    /// Number of voices still playing.
    size_t GetVoiceCount() const { return mVoices.size(); }

private:
    void Record(AudioEvent event, VoiceId id, const Voice& voice);

    std::map<VoiceId, Voice> mVoices;
    std::deque<AudioRecord> mRecords;
    VoiceId mNextVoice = 1;
};

} // namespace hc
