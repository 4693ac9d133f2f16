#pragma once
// A name-based sound player with one source per kind of sound; sounds of one kind share their source.

#include <memory>
#include <string>
#include <vector>

#include "app/ui/GlobalSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace Korvel {

enum class AudioType { BUTTON = 0, GAMEPLAY = 1, MUSIC = 2, EMOJI = 3 };

struct Sound {
    std::string name;
    engine::ClipPtr audioClip;
    float volume = 1;
    bool loop = false;
    AudioType audioType = AudioType::BUTTON;
    engine::Handle<engine::AudioSource> source;
};

class BasicAudioManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<BasicAudioManager> instance;

    /// Plays the named sound on the source of its kind; a clip already playing there plays on.
    void Play(const std::string& name);

    std::vector<Sound> allSounds;
    std::shared_ptr<GlobalSettingsData> gSettingData;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Korvel
