#pragma once
// The ring round a seat's avatar: the turn timer (a radial fill running from full to empty), the turn glow,
// the dealer mark and the bid bubble with its highlight.

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel {

class AvatarLoader final : public engine::Behaviour {
public:
    static constexpr float kTurnSeconds = 15;
    static constexpr const char* kGlowState = "AvatarGlowAnim";
    static constexpr const char* kDealerTrigger = "Dealer";
    static constexpr const char* kTopperTrigger = "Topper";

    /// Adds the ring to `owner` for an avatar `diameter` wide: the glow goes behind everything `owner` already
    /// holds, the timer, highlight, dealer mark and bid bubble in front.
    static AvatarLoader* Build(engine::GameObject* owner, float diameter);

    /// A 15 s timer; at its end `done` (if any) runs and the ring is stopped. A run already going is left to run.
    void StartLoad(std::function<void()> done = {});
    /// A timer of `seconds`, stopping a run that is still going first.
    void StartLoading(float seconds, std::function<void()> done = {});
    /// Kills the timer and empties the ring.
    void StopLoad();
    void StartLoadingInRoom() {}
    /// The bid highlight and bubble; on, the bubble shows `bidText` and pops.
    void SetIndicator(bool on, const std::string& bidText);
    void ShowGlow(bool on);
    void ShowDealer(bool on);
    /// The bubble on the left of the avatar, or on its right when `onRight`.
    void ShowTopScorerIndication(bool on, bool onRight);

    engine::Handle<engine::Image> loader;
    engine::Handle<engine::Image> Border2;
    engine::Handle<engine::GameObject> Glow;
    engine::Handle<engine::GameObject> Dealer;
    engine::Handle<engine::GameObject> BidHolder;
    engine::Handle<engine::Text> BidTxt;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::GameObject> loading;

    engine::Tween myTween;

private:
    void Awake() override;
    void Run(float seconds, std::function<void()> done);
    void EnableAnim(bool on);
    /// The bubble takes the avatar's top corner towards the middle of the screen and the dealer mark the other,
    /// so that the bubble's pop stays on the screen for a seat at its right edge.
    void PlaceMarks();
};

}  // namespace Korvel
