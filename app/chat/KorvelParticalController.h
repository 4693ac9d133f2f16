#pragma once
// The card table's own effects: the confetti pair, the turn burst around a seat's avatar, the trail that follows a
// won trick to its winner, the flash on a trumping card and the flash at the trump button. It also announces the
// start and end of a seat's turn, which the table hands on to the seat avatars.

#include <vector>

#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace Korvel {

class KorvelParticalController : public engine::Behaviour {
public:
    using Effect = engine::Handle<engine::ParticleEmitter>;

    static constexpr float kConfettiSeconds = 2;
    static constexpr float kTrailDelaySeconds = 0.5f;
    static constexpr float kTrailMoveSeconds = 0.5f;

    /// The first controller that wakes; later ones leave it.
    static inline engine::SceneInstance<KorvelParticalController> instance;
    static KorvelParticalController* Get() { return instance.get(); }
    /// Raised with the seat whose offline turn starts, and with -1 when it ends.
    static inline engine::Event<int> PlayerTurnCallback;

    std::vector<Effect> confettiParticles;   ///< elements 0 and 1 are the confetti pair
    std::vector<Effect> timeBurstParticles;  ///< index = local seat 0..3
    Effect tailParticle;
    Effect trumpCardOnTable;
    Effect trumpCardAtTrumpBtn;
    Effect playingTimeBurst;  ///< the turn burst that is playing, or none

    void PlayConfetti();
    void StopConfetti();
    /// Offline turn start: the burst plays only around the player's own avatar (seat 0); every seat's turn is
    /// announced.
    void PlayTimeBurst(int seat);
    void StopTimeBurst();
    /// Online turn start: the burst of any seat 0..3; nothing is announced.
    void PlayTimeBurstMP(int seat);
    void StopTimeBurstMP();
    /// Half a second later the trail plays and moves to `target` (local position) over half a second.
    void PlayTailParticle(engine::Vector2 target);
    void PlayTrumCardParticleOnTable(engine::Vector2 worldPosition);
    void PlayTrumpCardParticle();
    void StopProfileTimerTaleParticles();
    void StopAnyPlayingParticles();

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SwitchBurst(const Effect& burst);
    engine::Routine Trail(engine::Vector2 target);

    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace Korvel
