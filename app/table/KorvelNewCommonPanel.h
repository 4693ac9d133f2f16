#pragma once
// The small panel slid in when the device's player may raise a challenge: one action button, Pass and a timer
// ring that empties in 10 seconds, after which the panel passes for the player. In bid mode it has Confirm and
// plus and minus buttons (bids up to 28) and a 20-second ring.

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel {

class KorvelNewCommonPanel final : public engine::Behaviour {
public:
    static constexpr float kChallengeSeconds = 10;
    static constexpr float kBidSeconds = 20;
    static constexpr int kHighestBid = 28;

    /// The panel, hidden, at the bottom of `parent` above the player's hand.
    static KorvelNewCommonPanel* Build(engine::Transform* parent);

    void SetDoubleButton(std::function<void()> callback);
    void SetReDoubleButton(std::function<void()> callback);
    void SetFullSetButton(std::function<void()> callback);
    void SetSingleButton(std::function<void()> callback);
    void SetPassButton(std::function<void()> callback);
    void SetBidButton(int bid, std::function<void(int)> bidCallback, std::function<void()> extraCallback,
                      bool renewTween);
    void SetButtonListener(engine::Button* button, const std::string& caption, std::function<void()> callback,
                           float duration, bool renewTween);
    void SetFillTween(float duration);
    /// Re-synchronises the ring after `seconds` spent away from the table.
    void UpdateTween(float seconds);
    void SetInteractiveAllBtns(bool state);
    void DeactivateAllButtons();
    void KillTimer();
    void DisableSelf();
    void RunAnim(const std::string& trigger);
    void AnimEvent();
    void ChangeForDouble();
    void ChangeForReDouble();

    engine::Handle<engine::Button> CommonButton;
    engine::Handle<engine::Button> PassButton;
    engine::Handle<engine::Image> timerImage;
    engine::Handle<engine::Button> BidPlusButton;
    engine::Handle<engine::Button> BidMinusButton;
    engine::Handle<engine::GameObject> ExtraButtons;
    engine::Handle<engine::Text> ExtraInfo;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::GameObject> Background;
    engine::Handle<engine::GameObject> SubBackground;
    engine::Handle<engine::GameObject> DoubleAnim;
    engine::Handle<engine::GameObject> RedoubleAnim;

    std::function<void()> passAction;
    engine::Tween timerTween;
    int MinCall = 16;
    float m_TimerTweenDuration = kChallengeSeconds;
    float animationSpeed = 1;

private:
    void Awake() override;
    void Start() override;
    void RunPass();
};

}  // namespace Korvel
