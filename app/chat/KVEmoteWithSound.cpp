#include "app/chat/KVEmoteWithSound.h"

#include "app/chat/ChatTelemetry.h"
#include "app/ui/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void KVEmoteWithSound::Show(Callback callback) {
    showTween.Kill();
    engine::tween::KillTweensOf(transform());  // a hide still shrinking the element
    transform()->SetLocalScale({0, 0, 0});
    gameObject()->SetActive(true);
    PlayAudio();
    showTween = engine::Sequence::Create();
    showTween.SetTarget(gameObject());
    showTween.Append(engine::tween::Scale(transform(), engine::Vector3{scale, scale, 1}, ChatReavealDuartion)
                         .SetEase(engine::Ease::OutBack));
    showTween.AppendInterval(ShowDuration);
    showTween.AppendCallback([callback = std::move(callback)] {
        if (callback) callback();
    });
}

void KVEmoteWithSound::Hide() {
    engine::Handle<engine::GameObject> self = gameObject();
    engine::tween::Scale(transform(), 0.0f, ChatHideDuration).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void KVEmoteWithSound::OnEmoteClick() {
    ChatTelemetry::CountButton("emoji", Name);
    ChatTelemetry::LogEmoteClick(Name);
}

void KVEmoteWithSound::PlayAudio() {
    if (auto* audio = AudioManager::instance.get()) audio->PlayAudioClip(audioClip);
}

}  // namespace Korvel
