#pragma once
// Where the engine's sounds go: one backend for the whole process.

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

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
