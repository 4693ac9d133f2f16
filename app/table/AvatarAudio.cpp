/*
 * Looks up a voice clip by reaction and gender and plays it through the shared AudioManager. Build
 * fetches the clips up front into a male and female pair per reaction; Play asks ClipOf for the
 * match and stays silent when there is no clip or no AudioManager.
 */
#include "app/table/AvatarAudio.h"

#include "app/ui/AudioManager.h"
#include "engine/audio/ClipBook.h"
#include "engine/core/GameObject.h"

namespace AnimAvater {

namespace {

MaleFemaleAudio Voices(const char* reaction) {
    // The order follows MaleFemaleAudio, male first, so false asks for the male clip and true for
    // the female one.
    return {{engine::ClipBook::Get(engine::ClipBook::ReactionClip(false, reaction)), 1},
            {engine::ClipBook::Get(engine::ClipBook::ReactionClip(true, reaction)), 1}};
}

}  // namespace

AvatarAudio* AvatarAudio::Build(engine::Transform* parent) {
    auto* audio = engine::GameObject::Create("AvatarAudio", parent)->AddComponent<AvatarAudio>();
    audio->angry = Voices("angry");
    audio->cry = Voices("cry");
    audio->laugh = Voices("laughing");
    audio->smile = Voices("smile");
    audio->surprise = Voices("surprise");
    return audio;
}

void AvatarAudio::Awake() {
    instance.Claim(this);
}

void AvatarAudio::OnDestroy() {
    instance.Release(this);
}

// The pointer leads into this component, so it must not be kept after the component is destroyed.
const Korvel::CustomAudioClip* AvatarAudio::ClipOf(AvatarGender gender, AvatarAudioName reaction) const {
    const MaleFemaleAudio* voices = nullptr;
    switch (reaction) {
        case AvatarAudioName::Angry:
            voices = &angry;
            break;
        case AvatarAudioName::Cry:
            voices = &cry;
            break;
        case AvatarAudioName::Laugh:
            voices = &laugh;
            break;
        case AvatarAudioName::Smile:
            voices = &smile;
            break;
        case AvatarAudioName::Surprise:
            voices = &surprise;
            break;
    }
    // Only a number from outside 0..4 cast to AvatarAudioName matches no case and gets here
    // without a pair.
    if (!voices) return nullptr;
    return gender == AvatarGender::Male ? &voices->male : &voices->female;
}

void AvatarAudio::Play(AvatarGender gender, AvatarAudioName reaction) {
    const Korvel::CustomAudioClip* clip = ClipOf(gender, reaction);
    if (auto* sound = Korvel::AudioManager::instance.get(); sound && clip) sound->PlayAudioClip(*clip);
}

}  // namespace AnimAvater
