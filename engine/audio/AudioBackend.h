#pragma once
// Where sounds go: the SDL mixer for players, a silent stand-in for tests and headless runs.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

/// One playing sound; 0 is none.
using VoiceId = std::uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// Starts the clip at `volume` (0..1); 0 when it cannot be played.
    virtual VoiceId Play(const ClipPtr& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void StopAll() = 0;
};

/// Plays nothing, but a voice counts as playing for its clip's length on the engine clock (unscaled time),
/// or until stopped when it loops.
class SilentBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    VoiceId Play(const ClipPtr& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void StopAll() override;
    /// Voices that still play (tests look at what is sounding).
    std::size_t playingCount() const;
    /// Volume a voice was last given; -1 when unknown.
    float VolumeOf(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id;
        double end;  // unscaled engine time; infinity for loops
        float volume;
        bool stopped;
    };
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
};

/// The backend sounds go to (silent until one is set).
class Audio {
public:
    static AudioBackend& backend();
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static void UseSilent();
    /// The SDL mixer at 44.1 kHz stereo; null (logged) when no audio device opens.
    static std::unique_ptr<AudioBackend> CreateMixer();
};

}  // namespace engine
