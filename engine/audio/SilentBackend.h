#pragma once
// The backend of tests and headless runs.

#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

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

}  // namespace engine
