/*
 * Runs the pop and the shrink with this item's own scale and timings; a press goes to telemetry
 * alone, under the item's Name.
 */
#include "online/ui/KVEmoteWithoutSound.h"

#include "app/chat/ChatTelemetry.h"
#include "engine/tween/Ease.h"

namespace KorvelMP {

void KVEmoteWithoutSound::Show(Callback callback) {
    // Stops a pop still in progress, so two sequences never run on the item together.
    showTween.Kill();
    showTween = PopIn(scale, ChatReavealDuartion, engine::Ease::OutBack, std::move(callback));
}

void KVEmoteWithoutSound::Hide() {
    ShrinkAway(ChatHideDuration);
}

void KVEmoteWithoutSound::OnEmoteClick() {
    Korvel::ChatTelemetry::CountButton("emoji", Name);
    Korvel::ChatTelemetry::LogEmoteClick(Name);
}

}  // namespace KorvelMP
