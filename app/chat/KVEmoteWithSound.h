#pragma once
// An emote picture with its own sound: it pops in to its scale, stays ShowDuration seconds, then shrinks away.

#include "app/chat/ChatElement.h"
#include "app/ui/CustomAudioClip.h"
#include "engine/tween/Tween.h"

namespace Korvel {

class KVEmoteWithSound : public CHAT_SYSTEM::ChatElement {
public:
    CustomAudioClip audioClip;
    float scale = 1;
    float ChatReavealDuartion = 0.25f;
    float ChatHideDuration = 0.25f;
    engine::Sequence showTween;

    void Show(Callback callback) override;
    void Hide() override;
    void OnEmoteClick() override;
    void PlayAudio();
};

}  // namespace Korvel
