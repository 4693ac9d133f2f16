#pragma once
// Announces that the trump was taken from the bidder's seventh card, with a slowly turning glow, and calls
// back once its animation ends.

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Korvel {

class SeventhAnnouncement final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<SeventhAnnouncement> instance;
    static constexpr float kGlowTurnSeconds = 4;

    /// The announcement centred on `parent`, with the animator whose clip end hides it.
    static SeventhAnnouncement* Build(engine::Transform* parent);

    void Activate();
    /// The callback runs once, at the end of the announcement; a later call replaces it.
    void AssignEvent(std::function<void()> callback);
    void Anim_Event();

    engine::Handle<engine::Transform> glow;
    engine::Event<> assignedEvent;
    engine::Tween glowTween;
    engine::Vector3 rotate{0, 0, -180};

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void StartGlow();
};

}  // namespace Korvel
