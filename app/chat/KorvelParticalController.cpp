/*
 * Plays and stops the card table's particle effects, on direct calls and on events from the round
 * and the panels. Start makes the three subscriptions and OnDestroy removes them. At most one turn
 * burst is tracked, in playingTimeBurst, which the offline and online turn methods share. Only the
 * offline pair also raises PlayerTurnCallback.
 */
#include "app/chat/KorvelParticalController.h"

#include "app/ui/CommonPanel.h"
#include "cardgame/kit/Round.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

namespace {
void StopIfPlaying(const KorvelParticalController::Effect& effect) {
    if (effect && effect->isPlaying()) effect->Stop();
}
}  // namespace

void KorvelParticalController::Awake() {
    instance.Claim(this);
}

void KorvelParticalController::Start() {
    engine::Handle<KorvelParticalController> self = this;
    subscriptions_.push_back(ZUNDRA_KIT::Round::PlayCardTailParticle.Add([self](engine::Vector2 target) {
        if (self) self->PlayTailParticle(target);
    }));
    subscriptions_.push_back(ZUNDRA_KIT::Round::PlayTrampCardParticle.Add([self](engine::Vector2 at) {
        if (self) self->PlayTrumCardParticleOnTable(at);
    }));
    subscriptions_.push_back(CommonPanel::hideAllParticles.Add([self] {
        if (self) self->StopAnyPlayingParticles();
    }));
}

void KorvelParticalController::OnDestroy() {
    // The positions follow the order of subscription in Start, so the two must change together.
    // The list is empty if the object is destroyed before Start ran.
    if (subscriptions_.size() == 3) {
        ZUNDRA_KIT::Round::PlayCardTailParticle.Remove(subscriptions_[0]);
        ZUNDRA_KIT::Round::PlayTrampCardParticle.Remove(subscriptions_[1]);
        CommonPanel::hideAllParticles.Remove(subscriptions_[2]);
    }
    subscriptions_.clear();
    instance.Release(this);
}

void KorvelParticalController::PlayConfetti() {
    if (confettiParticles.empty()) return;
    // Only the first two entries are used; a list of one plays that one alone.
    for (std::size_t i = 0; i < 2 && i < confettiParticles.size(); ++i)
        if (confettiParticles[i]) confettiParticles[i]->Play();
    engine::Handle<KorvelParticalController> self = this;
    Invoke("StopConfetti", kConfettiSeconds, [self] {
        if (self) self->StopConfetti();
    });
}

void KorvelParticalController::StopConfetti() {
    for (std::size_t i = 0; i < 2 && i < confettiParticles.size(); ++i)
        if (confettiParticles[i]) confettiParticles[i]->Stop();
}

// Stops the tracked burst before starting the next, so two seats' bursts do not overlap. An unset
// burst still replaces the old one, leaving none tracked.
void KorvelParticalController::SwitchBurst(const Effect& burst) {
    if (playingTimeBurst) playingTimeBurst->Stop();
    playingTimeBurst = burst;
    if (burst) burst->Play();
}

void KorvelParticalController::PlayTimeBurst(int seat) {
    // For seats 1 to 3 only the announcement below happens, and a burst already playing is left
    // alone.
    if (seat == 0 && !timeBurstParticles.empty()) SwitchBurst(timeBurstParticles[0]);
    PlayerTurnCallback.Raise(seat);
}

void KorvelParticalController::StopTimeBurst() {
    if (playingTimeBurst) playingTimeBurst->Stop();
    playingTimeBurst = nullptr;
    // -1 is no seat, so listeners can tell the end of a turn from the start of seat 0's.
    PlayerTurnCallback.Raise(-1);
}

void KorvelParticalController::PlayTimeBurstMP(int seat) {
    // The list may be shorter than the table: with 2 bursts, seat 2 is ignored. Negative seats are
    // rejected before the value is used as an index.
    if (seat < 0 || seat > 3 || seat >= static_cast<int>(timeBurstParticles.size())) return;
    SwitchBurst(timeBurstParticles[seat]);
}

void KorvelParticalController::StopTimeBurstMP() {
    if (playingTimeBurst) playingTimeBurst->Stop();
    playingTimeBurst = nullptr;
}

// Timeline from the call: the trail starts at 0.5 s, reaches the target at 1 s, then stops and
// returns to its origin.
void KorvelParticalController::PlayTailParticle(engine::Vector2 target) {
    StartRoutine(Trail(target));
}

engine::Routine KorvelParticalController::Trail(engine::Vector2 target) {
    co_await engine::WaitForSeconds(kTrailDelaySeconds);
    // Tested after the wait, since the emitter can go away during it.
    if (!tailParticle) co_return;
    tailParticle->Play();
    // The completion callback keeps its own handle to the emitter, so it does not need the
    // controller.
    Effect trail = tailParticle;
    engine::tween::MoveLocal(trail->transform(), {target.x, target.y, 0}, kTrailMoveSeconds).OnComplete([trail] {
        if (!trail) return;
        trail->Stop();
        // Back to the local origin, where the next trail has to start.
        trail->transform()->SetLocalPosition({0, 0, 0});
    });
}

void KorvelParticalController::PlayTrumCardParticleOnTable(engine::Vector2 worldPosition) {
    if (!trumpCardOnTable) return;
    trumpCardOnTable->transform()->SetPosition({worldPosition.x, worldPosition.y, 0});
    trumpCardOnTable->Play();
}

void KorvelParticalController::PlayTrumpCardParticle() {
    if (trumpCardAtTrumpBtn) trumpCardAtTrumpBtn->Play();
}

// Uses the online stop, so no end of turn is announced.
void KorvelParticalController::StopProfileTimerTaleParticles() {
    StopTimeBurstMP();
    StopIfPlaying(tailParticle);
}

void KorvelParticalController::StopAnyPlayingParticles() {
    // The burst is stopped but stays in playingTimeBurst, and no end of turn is raised; the turn
    // methods still do that.
    StopIfPlaying(playingTimeBurst);
    StopIfPlaying(tailParticle);
    StopIfPlaying(trumpCardOnTable);
    StopIfPlaying(trumpCardAtTrumpBtn);
    if (!confettiParticles.empty()) StopConfetti();
}

}  // namespace Korvel
