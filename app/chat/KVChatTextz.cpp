/*
 * Animates a quick-chat text's show and hide, and reports clicks on it. Show builds one sequence
 * of pop, fade and end callback, and Hide fades the text and then deactivates its object.
 */
#include "app/chat/KVChatTextz.h"

#include "app/chat/ChatTelemetry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

void KVChatTextz::Show(Callback continuation) {
    show_.Kill();
    if (CG) engine::tween::KillTweensOf(CG.get());  // a hide still fading the text
    // Made transparent before activation, so the text does not appear at its old alpha.
    if (CG) CG->SetAlpha(0);
    gameObject()->SetActive(true);
    const engine::Vector3 start = transform()->localScale();
    const float half = ShowDuration * 0.5f;
    show_ = engine::Sequence::Create();
    show_.SetTarget(gameObject());
    show_.Append(engine::tween::Scale(transform(), start * kPopScale, half));
    // Ends at a fixed 1, not at `start`: a pop restarted at scale 1.1 peaks at 1.32 and still
    // settles at 1.
    show_.Append(engine::tween::Scale(transform(), 1.0f, half));
    // Inserted at time 0, so the fade runs alongside the pop and does not lengthen the sequence.
    if (CG) show_.Insert(0, engine::tween::Fade(CG.get(), 1.0f, kFadeSeconds));
    show_.AppendCallback([continuation = std::move(continuation)] {
        if (continuation) continuation();
    });
}

void KVChatTextz::Hide() {
    engine::Handle<engine::GameObject> self = gameObject();
    auto done = [self] {
        if (self) self->SetActive(false);
    };
    // Without a canvas group there is nothing to fade, so the text goes at once.
    if (!CG) {
        done();
        return;
    }
    engine::tween::Fade(CG.get(), 0.0f, kFadeSeconds).OnComplete(done);
}

void KVChatTextz::OnEmoteClick() {
    ChatTelemetry::CountButton("emoji_chat", Name);
    ChatTelemetry::LogEmoteClick(Name);
}

}  // namespace Korvel
