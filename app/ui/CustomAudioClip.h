#pragma once
// A sound clip with its own volume, as the clip holders keep them.

#include "engine/audio/AudioClip.h"

namespace Korvel {

struct CustomAudioClip {
    engine::ClipPtr Clip;
    float Volume = 1;
};

}  // namespace Korvel
