/*
 * Scales the button between its resting and pressed size on pointer down and up, and plays the
 * shared click clip on a click.
 */
#include "app/ui/ButtonSound.h"

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/ui/Button.h"

namespace Korvel {

void ButtonSound::Start() {
    Rect = transform();
    // Press and release both work from this recorded scale, so repeated presses do not shrink the
    // button further: a resting 0.5 gives 0.48 each time.
    OrininalSCale = Rect->localScale();
}

void ButtonSound::OnPointerDown(engine::PointerEventData&) {
    if (!GetComponent<engine::Button>()) {
        engine::Debug::Log("No Button");
        return;
    }
    if (Rect) Rect->SetLocalScale(OrininalSCale * kPressedScale);
}

void ButtonSound::OnPointerUp(engine::PointerEventData&) {
    if (Rect) Rect->SetLocalScale(OrininalSCale);
}

void ButtonSound::OnPointerClick(engine::PointerEventData&) {
    if (AudioManager::instance && CommonUIAudioClips::instance)
        AudioManager::instance->PlayAudioClip(CommonUIAudioClips::instance->BUTTON_CLICK);
}

}  // namespace Korvel
