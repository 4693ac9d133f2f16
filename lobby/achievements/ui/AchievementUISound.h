#pragma once
// The achievement screens' four sound effects, played once through the audio manager.

#include "app/ui/CustomAudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

namespace LOBBY {

class AchievementUISound final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<AchievementUISound> instance;

    /// Plays one of the clips below when the sound holder and the audio manager exist.
    static void Play(Korvel::CustomAudioClip AchievementUISound::*clip);

    Korvel::CustomAudioClip progressBarFill;  // the bar filling
    Korvel::CustomAudioClip medalSFx;         // a medal shows up
    Korvel::CustomAudioClip endShine;         // the shine
    Korvel::CustomAudioClip medalSlot;        // a medal lands in its slot

private:
    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};

}  // namespace LOBBY
