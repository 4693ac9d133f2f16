/*
 * Turns each play request into one source playing one clip. The pool is searched for an idle
 * source and extended by a child object when none is idle, so overlapping effects do not cut each
 * other off.
 */
#include "app/ui/AudioManager.h"

#include <string>

#include "app/ui/GlobalSettings.h"
#include "engine/core/GameObject.h"

namespace Korvel {

void AudioManager::Awake() {
    instance.Claim(this);
}

void AudioManager::Start() {
    if (audioSources.empty()) audioSources.emplace_back(gameObject()->AddComponent<engine::AudioSource>());
}

void AudioManager::OnDestroy() {
    instance.Release(this);
}

engine::AudioSource* AudioManager::AddSource() {
    auto* child = engine::GameObject::Create("AudioSource " + std::to_string(audioSources.size()), gameObject());
    auto* source = child->AddComponent<engine::AudioSource>();
    audioSources.emplace_back(source);
    return source;
}

engine::AudioSource* AudioManager::PlayAudioClip(const CustomAudioClip& clip) {
    return PlayAudioClip(clip.Clip, clip.Volume);
}

engine::AudioSource* AudioManager::PlayAudioClip(const engine::ClipPtr& clip, float volume) {
    // All refusals come before the pool is touched, so a muted request adds no source. Callers
    // that use the returned source must allow for null.
    if (!GlobalSettings::instance().globalSettingsData->MusicOn || GlobalSettings::runtimeMute || !clip) return nullptr;
    engine::AudioSource* free = nullptr;
    for (auto& source : audioSources) {
        if (source && !source->isPlaying()) {
            free = source.get();
            break;
        }
    }
    if (!free) free = AddSource();
    // A reused source still carries its last clip's settings, so clip, loop and volume are all
    // written before Play.
    free->clip = clip;
    free->loop = false;
    free->volume = volume;
    free->Play();
    return free;
}

}  // namespace Korvel
