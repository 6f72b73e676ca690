#include "engine/audio/silent_audio_backend.h"

#include <cmath>

namespace hc {

VoiceId SilentAudioBackend::Play(const AudioClipRef& clip, const VoiceSettings& settings) {
    if (!clip)
        return 0;
    const VoiceId id = mNextVoice++;
    if (mNextVoice == 0)
        mNextVoice = 1;
    Voice& voice = mVoices[id];
    voice.mClip = clip;
    voice.mSettings = settings;
    Record(AudioEvent::Started, id, voice);
    return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    const auto it = mVoices.find(voice);
    if (it == mVoices.end())
        return;
    Record(AudioEvent::Stopped, it->first, it->second);
    mVoices.erase(it);
}

void SilentAudioBackend::StopAll() {
    for (const auto& [id, voice] : mVoices)
        Record(AudioEvent::Stopped, id, voice);
    mVoices.clear();
}

void SilentAudioBackend::SetVoice(VoiceId voice, float volume, float pitch) {
    const auto it = mVoices.find(voice);
    if (it == mVoices.end())
        return;
    it->second.mSettings.mVolume = volume;
    it->second.mSettings.mPitch = pitch;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const { return mVoices.contains(voice); }

void SilentAudioBackend::Update(double seconds) {
    // Position counts clip time, so a pitch change halfway through shortens only the rest of the clip.
    for (auto it = mVoices.begin(); it != mVoices.end();) {
        Voice& voice = it->second;
        voice.mPosition += seconds * voice.mSettings.mPitch;
        const double length = voice.mClip->GetLength();
        if (voice.mSettings.mLoop) {
            voice.mPosition = length > 0.0 ? std::fmod(voice.mPosition, length) : 0.0;
            ++it;
            continue;
        }
        // A small tolerance keeps a clip of exactly N frames of engine time from lasting one frame longer
        // because the frame times do not add up exactly in floating point.
        if (voice.mPosition + 1e-9 >= length)
            it = mVoices.erase(it);
        else
            ++it;
    }
}

const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(VoiceId voice) const {
    const auto it = mVoices.find(voice);
    return it == mVoices.end() ? nullptr : &it->second;
}

void SilentAudioBackend::Record(AudioEvent event, VoiceId id, const Voice& voice) {
    if (mRecords.size() >= kMaxRecords)
        mRecords.pop_front();
    AudioRecord& record = mRecords.emplace_back();
    record.mEvent = event;
    record.mClip = voice.mClip->GetName();
    record.mVolume = voice.mSettings.mVolume;
    record.mPitch = voice.mSettings.mPitch;
    record.mLoop = voice.mSettings.mLoop;
    record.mOneShot = voice.mSettings.mOneShot;
    record.mVoice = id;
}

} // namespace hc
