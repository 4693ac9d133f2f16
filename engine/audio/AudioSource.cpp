#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute) {}

void AudioSource::Play() {
    AudioBackend& backend = Audio::backend();
    if (voice_) backend.Stop(voice_);
    voice_ = clip ? backend.Play(clip, Effective(1), loop) : 0;
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioBackend& backend = Audio::backend();
    std::erase_if(oneShots_, [&](const auto& v) { return !backend.IsPlaying(v.first); });
    if (const VoiceId v = backend.Play(oneShot, Effective(volumeScale), false)) oneShots_.emplace_back(v, volumeScale);
}

void AudioSource::Stop() {
    AudioBackend& backend = Audio::backend();
    if (voice_) backend.Stop(voice_);
    voice_ = 0;
    for (const auto& v : oneShots_) backend.Stop(v.first);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioBackend& backend = Audio::backend();
    if (voice_ && backend.IsPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const auto& v) { return backend.IsPlaying(v.first); });
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    AudioBackend& backend = Audio::backend();
    if (voice_) backend.SetVolume(voice_, Effective(1));
    for (const auto& v : oneShots_) backend.SetVolume(v.first, Effective(v.second));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
