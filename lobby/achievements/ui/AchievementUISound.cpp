/*
 * Resolves a clip given as a pointer to member against the current sound holder, so callers need
 * no instance.
 */
#include "lobby/achievements/ui/AchievementUISound.h"

#include "app/ui/AudioManager.h"

namespace LOBBY {

void AchievementUISound::Play(Korvel::CustomAudioClip AchievementUISound::*clip) {
    AchievementUISound* sounds = instance.get();
    Korvel::AudioManager* audio = Korvel::AudioManager::instance.get();
    if (sounds && audio) audio->PlayAudioClip(sounds->*clip);
}

}  // namespace LOBBY
