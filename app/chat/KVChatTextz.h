#pragma once
// A quick-chat text beside a seat: it fades in with a short pop, and fades out when hidden.

#include "app/chat/ChatElement.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace Korvel {

class KVChatTextz : public CHAT_SYSTEM::ChatElement {
public:
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kPopScale = 1.2f;

    engine::Handle<engine::CanvasGroup> CG;

    void Show(Callback continuation) override;
    void Hide() override;
    void OnEmoteClick() override;

private:
    engine::Sequence show_;
};

}  // namespace Korvel
