/*
 * Plays one of two confetti emitters together with the shared confetti sound; both public methods
 * go through Burst and differ only in the emitter.
 */
#include "app/chat/CommonConfettiController.h"

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/core/GameObject.h"

namespace Korvel {

namespace {
// An unset emitter also means no sound, while a missing audio manager or clip holder leaves the
// burst silent.
void Burst(const engine::Handle<engine::ParticleEmitter>& effect) {
    if (!effect) return;
    effect->gameObject()->SetActive(true);
    effect->Play();
    auto* audio = AudioManager::instance.get();
    auto* clips = CommonUIAudioClips::instance.get();
    if (audio && clips) audio->PlayAudioClip(clips->CONFETTI_CONE);
}
}  // namespace

void CommonConfettiController::PlayShericalExplotion() {
    Burst(ConfettiExplosionSphere);
}

void CommonConfettiController::PlayConeExplotion() {
    Burst(ConfettiExplosionCone);
}

}  // namespace Korvel
