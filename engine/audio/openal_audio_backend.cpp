#include "engine/audio/openal_audio_backend.h"

#include "engine/audio/silent_audio_backend.h"
#include "engine/log/log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <vector>

namespace hc {

struct OpenAlAudioBackend::State {
    struct Voice {
        ALuint mSource = 0;
        bool mPooled = false;
        AudioClipRef mClip; // keeps the clip, and so its buffer, alive while the source may read it
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> mClip;
        ALuint mBuffer = 0;
    };

    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    std::string mDeviceName;
    std::vector<ALuint> mPool;
    std::map<VoiceId, Voice> mVoices; // ordered by id, so the first pooled entry is the oldest one-shot
    std::map<const AudioClip*, Buffer> mBuffers;
    VoiceId mNextVoice = 1;

    ALuint BufferFor(const AudioClipRef& clip) {
        auto it = mBuffers.find(clip.get());
        if (it != mBuffers.end()) {
            if (it->second.mClip.lock() == clip)
                return it->second.mBuffer;
            // Same address, different clip: the old one died and its memory was reused.
            alDeleteBuffers(1, &it->second.mBuffer);
            mBuffers.erase(it);
        }
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            return 0;
        const auto& samples = clip->GetSamples();
        const ALenum format = clip->GetChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                     clip->GetSampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        mBuffers.emplace(clip.get(), Buffer{clip, buffer});
        return buffer;
    }

    /// A source for a new voice: a free pooled one for one-shots (taking the oldest one-shot's when all are
    /// busy), a fresh one otherwise; 0 when the device has none left.
    ALuint TakeSource(bool oneShot, bool& pooled) {
        pooled = oneShot && !mPool.empty();
        if (!pooled) {
            alGetError();
            ALuint source = 0;
            alGenSources(1, &source);
            return alGetError() == AL_NO_ERROR ? source : 0;
        }
        for (ALuint source : mPool) {
            bool busy = false;
            for (const auto& [id, voice] : mVoices)
                busy = busy || voice.mSource == source;
            if (!busy)
                return source;
        }
        for (auto it = mVoices.begin(); it != mVoices.end(); ++it)
            if (it->second.mPooled) {
                const ALuint source = it->second.mSource;
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
                mVoices.erase(it);
                return source;
            }
        return 0;
    }

    void Release(const Voice& voice) {
        alSourceStop(voice.mSource);
        if (voice.mPooled)
            alSourcei(voice.mSource, AL_BUFFER, 0); // so the buffer can be deleted once its clip goes
        else
            alDeleteSources(1, &voice.mSource);
    }

    bool SourcePlaying(ALuint source) const {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
};

namespace {

/// Undoes a half-made device and context.
void CloseDevice(ALCdevice* device, ALCcontext* context) {
    if (context) {
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
}

} // namespace

std::unique_ptr<AudioBackend> OpenAlAudioBackend::OpenOrSilent(const std::string& deviceName) {
    const std::string shown = deviceName.empty() ? "the default sound device" : "sound device '" + deviceName + "'";
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        Log::Warning(shown + " cannot be opened; sound stays silent");
        return std::make_unique<SilentAudioBackend>();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        Log::Warning(shown + " opened but gave no playback context; sound stays silent");
        CloseDevice(device, context);
        return std::make_unique<SilentAudioBackend>();
    }

    auto state = std::make_unique<State>();
    state->mDevice = device;
    state->mContext = context;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER))
        state->mDeviceName = name;
    // A device with fewer sources than asked for gets a smaller pool; one-shots then share what there is.
    for (int i = 0; i < kOneShotSources; ++i) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        state->mPool.push_back(source);
    }
    // Voices are a plain 2D mix: every source sits on the listener.
    for (ALuint source : state->mPool)
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    Log::Info("sound plays on '" + state->mDeviceName + "'");
    return std::unique_ptr<AudioBackend>(new OpenAlAudioBackend(std::move(state)));
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<State> state) : mState(std::move(state)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    StopAll();
    // Buffers can only go once no source holds them: the pool first, then the buffers.
    if (!mState->mPool.empty())
        alDeleteSources(static_cast<ALsizei>(mState->mPool.size()), mState->mPool.data());
    for (auto& [clip, buffer] : mState->mBuffers)
        alDeleteBuffers(1, &buffer.mBuffer);
    CloseDevice(mState->mDevice, mState->mContext);
}

const std::string& OpenAlAudioBackend::GetDeviceName() const { return mState->mDeviceName; }

size_t OpenAlAudioBackend::GetBufferCount() const { return mState->mBuffers.size(); }

VoiceId OpenAlAudioBackend::Play(const AudioClipRef& clip, const VoiceSettings& settings) {
    if (!clip)
        return 0;
    const ALuint buffer = mState->BufferFor(clip);
    if (buffer == 0)
        return 0;
    State::Voice voice;
    voice.mSource = mState->TakeSource(settings.mOneShot, voice.mPooled);
    if (voice.mSource == 0)
        return 0;
    voice.mClip = clip;

    alGetError();
    const ALuint source = voice.mSource;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, settings.mLoop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, settings.mVolume);
    alSourcef(source, AL_PITCH, settings.mPitch);
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        mState->Release(voice);
        return 0;
    }
    const VoiceId id = mState->mNextVoice++;
    if (mState->mNextVoice == 0)
        mState->mNextVoice = 1;
    mState->mVoices.emplace(id, std::move(voice));
    return id;
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    const auto it = mState->mVoices.find(voice);
    if (it == mState->mVoices.end())
        return;
    mState->Release(it->second);
    mState->mVoices.erase(it);
}

void OpenAlAudioBackend::StopAll() {
    for (const auto& [id, voice] : mState->mVoices)
        mState->Release(voice);
    mState->mVoices.clear();
}

void OpenAlAudioBackend::SetVoice(VoiceId voice, float volume, float pitch) {
    const auto it = mState->mVoices.find(voice);
    if (it == mState->mVoices.end())
        return;
    alSourcef(it->second.mSource, AL_GAIN, volume);
    alSourcef(it->second.mSource, AL_PITCH, pitch);
}

bool OpenAlAudioBackend::IsPlaying(VoiceId voice) const {
    const auto it = mState->mVoices.find(voice);
    return it != mState->mVoices.end() && mState->SourcePlaying(it->second.mSource);
}

void OpenAlAudioBackend::Update(double seconds) {
    (void)seconds; // the device keeps its own time
    for (auto it = mState->mVoices.begin(); it != mState->mVoices.end();) {
        if (mState->SourcePlaying(it->second.mSource)) {
            ++it;
            continue;
        }
        mState->Release(it->second);
        it = mState->mVoices.erase(it);
    }
    for (auto it = mState->mBuffers.begin(); it != mState->mBuffers.end();) {
        if (!it->second.mClip.expired()) {
            ++it;
            continue;
        }
        alDeleteBuffers(1, &it->second.mBuffer);
        it = mState->mBuffers.erase(it);
    }
}

} // namespace hc
