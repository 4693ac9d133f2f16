#pragma once
// Plays every sound effect of the app once on a pool of sources that grows when all of them are busy,
// and only while the player's sound switch is on.

#include <vector>

#include "app/ui/CustomAudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace Korvel {

class AudioManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<AudioManager> instance;

    /// The source that plays the clip, or null when sound is off or there is no clip.
    engine::AudioSource* PlayAudioClip(const CustomAudioClip& clip);
    engine::AudioSource* PlayAudioClip(const engine::ClipPtr& clip, float volume);

    std::vector<engine::Handle<engine::AudioSource>> audioSources;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    engine::AudioSource* AddSource();
};

}  // namespace Korvel
