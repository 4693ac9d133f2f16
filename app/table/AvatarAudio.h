#pragma once
// The voices of the five reactions, a male and a female clip each, played through the app's sound effects.

#include "app/table/AnimAvaters.h"
#include "app/ui/CustomAudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace AnimAvater {

struct MaleFemaleAudio {
    Korvel::CustomAudioClip male;
    Korvel::CustomAudioClip female;
};

class AvatarAudio final : public engine::Behaviour {
public:
    /// The first one that wakes; later ones leave it.
    static inline engine::SceneInstance<AvatarAudio> instance;
    static AvatarAudio* Get() { return instance.get(); }

    /// An object under `parent` holding the ten synthesised reaction voices.
    static AvatarAudio* Build(engine::Transform* parent);

    /// The reaction's clip for the gender (Male: the male clip, anything else the female one); a value outside
    /// the five reactions plays nothing.
    void Play(AvatarGender gender, AvatarAudioName reaction);
    /// The clip Play would use; null for an unknown reaction.
    const Korvel::CustomAudioClip* ClipOf(AvatarGender gender, AvatarAudioName reaction) const;

    MaleFemaleAudio angry, cry, laugh, smile, surprise;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace AnimAvater
