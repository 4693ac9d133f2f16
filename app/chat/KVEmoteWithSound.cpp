/*
 * Plays an emote picture's pop-in with its sound, shrinks it away on hide and reports clicks, with
 * the animations themselves coming from the PopIn and ShrinkAway helpers.
 */
#include "app/chat/KVEmoteWithSound.h"

#include "app/chat/ChatTelemetry.h"
#include "app/ui/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void KVEmoteWithSound::Show(Callback callback) {
    // Stops an earlier pop, so that two sequences do not drive the picture at once.
    showTween.Kill();
    showTween = PopIn(scale, ChatReavealDuartion, engine::Ease::OutBack, std::move(callback));
    PlayAudio();
}

void KVEmoteWithSound::Hide() {
    ShrinkAway(ChatHideDuration);
}

void KVEmoteWithSound::OnEmoteClick() {
    ChatTelemetry::CountButton("emoji", Name);
    ChatTelemetry::LogEmoteClick(Name);
}

void KVEmoteWithSound::PlayAudio() {
    if (auto* audio = AudioManager::instance.get()) audio->PlayAudioClip(audioClip);
}

}  // namespace Korvel
