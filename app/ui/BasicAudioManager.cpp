/*
 * Sets up the named sounds in Awake and plays them in Play. Awake links each sound to the source
 * of its kind, Start caches the shared settings object, and Play searches allSounds in order, so
 * the first of two equal names wins.
 */
#include "app/ui/BasicAudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"

namespace Korvel {

void BasicAudioManager::Awake() {
    // A second manager destroys its own object and returns before adding sources, leaving the
    // first in charge.
    if (!instance.TryClaim(this)) {
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(gameObject());
    constexpr int kKinds = 4;  // BUTTON, GAMEPLAY, MUSIC, EMOJI
    engine::AudioSource* sources[kKinds];
    for (auto*& source : sources) source = gameObject()->AddComponent<engine::AudioSource>();
    for (auto& sound : allSounds) {
        const int kind = static_cast<int>(sound.audioType);
        // A kind outside 0 to 3 would index past the array; such a sound keeps its source unset,
        // and Play returns quietly on it.
        if (kind < 0 || kind >= kKinds) continue;
        sound.source = sources[kind];
        sound.source->volume = sound.volume;
        sound.source->loop = sound.loop;
    }
}

void BasicAudioManager::Start() {
    gSettingData = GlobalSettings::instance().globalSettingsData;
}

void BasicAudioManager::OnDestroy() {
    instance.Release(this);
}

void BasicAudioManager::Play(const std::string& name) {
    // Play may be called before Start has filled the cache, hence the fallback.
    const auto& settings = gSettingData ? *gSettingData : *GlobalSettings::instance().globalSettingsData;
    if (!settings.MusicOn || GlobalSettings::runtimeMute) return;
    for (auto& sound : allSounds) {
        if (sound.name != name) continue;
        if (!sound.source) return;
        // The test compares clips: the same clip is not restarted, while a different clip of that
        // kind takes the source over.
        if (sound.source->isPlaying() && sound.source->clip == sound.audioClip) return;
        sound.source->clip = sound.audioClip;
        sound.source->Play();
        return;
    }
    engine::Debug::Log("The Sound with the name " + name + " was not found !");
}

}  // namespace Korvel
