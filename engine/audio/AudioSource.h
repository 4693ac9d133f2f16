#pragma once
// A sound source on a scene object: one clip with a volume and a loop flag, plus any number of one-shots.
// Sources stop when their object is disabled or destroyed.

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    ClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    /// Plays `clip` from the start (a clip already playing on this source restarts).
    void Play();
    /// Plays `oneShot` once at `volumeScale` x volume, alongside whatever plays.
    void PlayOneShot(const ClipPtr& oneShot, float volumeScale = 1);
    /// Stops the clip and every one-shot.
    void Stop();
    /// True while the clip or any one-shot of this source sounds.
    bool isPlaying() const;
    /// Applies a changed `volume` or `mute` to what plays now.
    void SetVolume(float value);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    float Effective(float scale) const { return mute ? 0 : volume * scale; }

    VoiceId voice_ = 0;
    std::vector<std::pair<VoiceId, float>> oneShots_;
};

}  // namespace engine
