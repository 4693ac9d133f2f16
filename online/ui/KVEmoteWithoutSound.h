#pragma once
// A silent emote item of the table's emote system: it pops in, stays until the system hides it, shrinks away,
// and counts its own presses.

#include "app/chat/ChatElement.h"
#include "engine/tween/Tween.h"

namespace KorvelMP {

class KVEmoteWithoutSound final : public CHAT_SYSTEM::ChatElement {
public:
    float scale = 0.65f;
    float ChatReavealDuartion = 0.25f;
    float ChatHideDuration = 0.25f;

    void Show(Callback callback) override;
    void Hide() override;
    void OnEmoteClick() override;

private:
    engine::Sequence showTween;
};

}  // namespace KorvelMP
