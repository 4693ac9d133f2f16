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

}  // namespace engine
