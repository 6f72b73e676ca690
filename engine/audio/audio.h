#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine_service.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Engine;

/// The sound service: the master volume, the backend every voice goes through, and a cache of clips
/// loaded by name. Audio sources reach it with GetEngine().GetService<Audio>(); code not tied to an object
/// (menu clicks) plays one-shots on it directly.
class Audio final : public EngineService {
public:
    /// Lowest pitch a voice gets; lower requests (zero, negative) are raised to it.
    static constexpr float kMinPitch = 0.05f;
    /// Highest pitch a voice gets.
    static constexpr float kMaxPitch = 4.0f;

    /// A service on the engine that plays through backend (a silent one when null).
    Audio(Engine& engine, std::unique_ptr<AudioBackend> backend);
    /// Stops every voice.
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// The backend voices go through.
    AudioBackend& GetBackend() const { return *mBackend; }

    /// Factor applied to every voice, 0 to 1.
    float GetMasterVolume() const { return mMasterVolume; }
    /// Sets the master volume (clamped to 0..1); voices already playing follow at once.
    void SetMasterVolume(float volume);

    /// Where the synthesised clips are found: $HARBORCITY_SOUNDS when set; else the "Audio" folder inside
    /// the assets folder Resources::FindDefaultRoot picks, when there is one (an installed game); else the
    /// build tree's folder the build synthesised them into.
    static std::filesystem::path FindDefaultClipFolder();
    /// Folder LoadClip reads "<name>.wav" from; FindDefaultClipFolder until set.
    const std::filesystem::path& GetClipFolder() const { return mClipFolder; }
    /// Sets the clip folder; clips loaded before stay cached.
    void SetClipFolder(std::filesystem::path folder) { mClipFolder = std::move(folder); }
    /// The clip "<clip folder>/<name>.wav", loaded on first use and cached; null (one error line, on the
    /// first request only) when it is missing or malformed, or the name is not plain letters, digits, '_'
    /// and '-'.
    AudioClipRef LoadClip(std::string_view name);

    /// Starts a voice; settings.mVolume is before the master volume. Returns 0 when nothing started.
    VoiceId Play(const AudioClipRef& clip, VoiceSettings settings);
    /// Plays a clip once at a volume, not tied to any object.
    VoiceId PlayOneShot(const AudioClipRef& clip, float volume = 1.0f);
    /// Stops a voice (ignored when it has ended).
    void Stop(VoiceId voice);
    /// Stops every voice.
    void StopAll();
    /// Changes a playing voice's volume (before the master volume) and pitch.
    void SetVoice(VoiceId voice, float volume, float pitch);
    /// True while the voice is audible.
    bool IsPlaying(VoiceId voice) const;

    /// 0..1, with NaN as 0.
    static float ClampVolume(float volume);
    /// kMinPitch..kMaxPitch, with NaN as 1.
    static float ClampPitch(float pitch);

    /// Start of each tick: the backend catches up with the unscaled time since the last tick, and voices
    /// that ended are forgotten. Changes no scene object.
    void OnTickStart() override;

private:
    struct Voice {
        VoiceId mId = 0;
        float mVolume = 1.0f; // before the master volume
        float mPitch = 1.0f;
    };

    Engine& mEngine;
    std::unique_ptr<AudioBackend> mBackend;
    float mMasterVolume = 1.0f;
    std::vector<Voice> mVoices;
    std::filesystem::path mClipFolder;
    std::map<std::string, AudioClipRef, std::less<>> mClips; // failed loads are kept as null
};

} // namespace hc
