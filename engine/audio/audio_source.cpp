#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"

#include <algorithm>

namespace hc {

Audio* AudioSource::FindAudio() const { return GetEngine().GetService<Audio>(); }

void AudioSource::SetVolume(float volume) {
    mVolume = Audio::ClampVolume(volume);
    RefreshVoices();
}

void AudioSource::SetPitch(float pitch) {
    mPitch = Audio::ClampPitch(pitch);
    RefreshVoices();
}

void AudioSource::RefreshVoices() {
    Audio* audio = FindAudio();
    if (!audio)
        return;
    audio->SetVoice(mVoice, mVolume, mPitch);
    for (const OneShot& shot : mOneShots)
        audio->SetVoice(shot.mVoice, mVolume * shot.mScale, mPitch);
}

void AudioSource::Play() {
    Audio* audio = FindAudio();
    if (!audio || !mClip || !IsActiveAndEnabled() || IsBeingDestroyed())
        return;
    audio->Stop(mVoice);
    VoiceSettings settings;
    settings.mVolume = mVolume;
    settings.mPitch = mPitch;
    settings.mLoop = mLoop;
    mVoice = audio->Play(mClip, settings);
}

void AudioSource::Stop() {
    Audio* audio = FindAudio();
    if (audio) {
        audio->Stop(mVoice);
        for (const OneShot& shot : mOneShots)
            audio->Stop(shot.mVoice);
    }
    mVoice = 0;
    mOneShots.clear();
}

bool AudioSource::IsPlaying() const {
    const Audio* audio = FindAudio();
    return audio && audio->IsPlaying(mVoice);
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    Audio* audio = FindAudio();
    if (!audio || !clip || !IsActiveAndEnabled() || IsBeingDestroyed())
        return;
    // Forget shots that have ended so a source firing all game long keeps a short list.
    std::erase_if(mOneShots, [audio](const OneShot& shot) { return !audio->IsPlaying(shot.mVoice); });
    const float scale = Audio::ClampVolume(volumeScale);
    VoiceSettings settings;
    settings.mVolume = mVolume * scale;
    settings.mPitch = mPitch;
    settings.mOneShot = true;
    if (const VoiceId voice = audio->Play(clip, settings))
        mOneShots.push_back({voice, scale});
}

void AudioSource::OnEnable() {
    if (mPlayOnEnable)
        Play();
}

void AudioSource::OnDisable() { Stop(); }

} // namespace hc
