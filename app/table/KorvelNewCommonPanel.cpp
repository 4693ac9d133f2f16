/*
 * Offers the player one action or a pass against a running timer ring. A setter arms the shared
 * action button through SetButtonListener, which shows the panel and starts the ring;
 * SetPassButton separately stores what passing means. A tap on either button, or the end of the
 * ring, locks both buttons, runs the matching action and closes through DisableSelf. The object
 * stays active until the closing clip reports AnimEvent. In bid mode the plus and minus buttons
 * re-arm the same action button without restarting the ring.
 */
#include "app/table/KorvelNewCommonPanel.h"

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"

namespace Korvel {

KorvelNewCommonPanel* KorvelNewCommonPanel::Build(engine::Transform* parent) {
    using namespace UiBuild;
    using engine::Color;
    engine::GameObject* root = Box("KorvelNewCommonPanel", parent, {1000, 360}, {0, -470});
    auto* panel = root->AddComponent<KorvelNewCommonPanel>();
    // "AnimEvent" has to match the name registered in Awake, because its handler is what finally
    // switches the root off.
    panel->anim = AddInOutAnimator(root, 0.3f, "", "AnimEvent");
    engine::Transform* r = root->transform();

    engine::GameObject* background = Stretch("Background", r);
    Paint(background, kPanel, "ui/round");
    panel->Background = background;
    engine::GameObject* sub = Box("SubBackground", r, {960, 320});
    Paint(sub, Color{1, 1, 1, 0.06f}, "ui/round");
    panel->SubBackground = sub;
    engine::GameObject* doubles = Stretch("DoubleAnim", r);
    Paint(doubles, Color{0.45f, 0.10f, 0.12f, 0.96f}, "ui/round");
    panel->DoubleAnim = doubles;
    doubles->SetActive(false);
    engine::GameObject* redoubles = Box("RedoubleAnim", r, {1040, 400});
    Paint(redoubles, Color{0.95f, 0.55f, 0.15f, 0.5f}, "ui/glow");
    panel->RedoubleAnim = redoubles;
    redoubles->SetActive(false);

    engine::GameObject* ring = Box("Timer", r, {120, 120}, {-410, -75});
    Paint(ring, Color{1, 1, 1, 0.15f}, "ui/ring");
    panel->timerImage = Paint(Stretch("Fill", ring->transform()), kGold, "ui/ring");
    panel->timerImage->fillMethod = engine::FillMethod::Radial360;
    panel->timerImage->fillOrigin = 2;

    panel->CommonButton = MakeButton("CommonButton", r, {380, 120}, {-60, -75}, kGreen, "Double");
    panel->PassButton = MakeButton("PassButton", r, {300, 120}, {320, -75}, kRed, "PASS");

    engine::GameObject* extra = Box("ExtraButtons", r, {900, 130}, {0, 90});
    panel->ExtraButtons = extra;
    panel->BidMinusButton = MakeButton("BidMinusButton", extra->transform(), {130, 110}, {-300, 0}, kBlue, "-");
    panel->BidPlusButton = MakeButton("BidPlusButton", extra->transform(), {130, 110}, {300, 0}, kBlue, "+");
    panel->ExtraInfo = Label(Box("ExtraInfo", extra->transform(), {400, 110}), "", 56, kGold, engine::FontStyle::Bold);
    extra->SetActive(false);

    root->SetActive(false);
    return panel;
}

void KorvelNewCommonPanel::Awake() {
    RegisterMethod("AnimEvent", [this](const std::string&) { AnimEvent(); });
}

void KorvelNewCommonPanel::Start() {
    // This is a setting of the engine's input, not of this panel, so it also affects touches
    // elsewhere.
    engine::Input::multiTouchEnabled = false;
}

// This setter and the next three differ only in caption. They share CommonButton, so the latest
// call replaces the action of the one before.
void KorvelNewCommonPanel::SetDoubleButton(std::function<void()> callback) {
    SetButtonListener(CommonButton.get(), "Double", std::move(callback), kChallengeSeconds, true);
}
void KorvelNewCommonPanel::SetReDoubleButton(std::function<void()> callback) {
    SetButtonListener(CommonButton.get(), "Re-Double", std::move(callback), kChallengeSeconds, true);
}
void KorvelNewCommonPanel::SetFullSetButton(std::function<void()> callback) {
    SetButtonListener(CommonButton.get(), "Full-Set", std::move(callback), kChallengeSeconds, true);
}
void KorvelNewCommonPanel::SetSingleButton(std::function<void()> callback) {
    SetButtonListener(CommonButton.get(), "Single Hand", std::move(callback), kChallengeSeconds, true);
}

// With renewTween the panel opens afresh: the button is shown and enabled and the ring starts
// full. Without it only the caption and the action change, which lets a bid be altered while the
// ring keeps running. An empty caption keeps the present text.
void KorvelNewCommonPanel::SetButtonListener(engine::Button* button, const std::string& caption,
                                             std::function<void()> callback, float duration, bool renewTween) {
    if (!button) return;
    if (renewTween) {
        gameObject()->SetActive(true);
        // This hides the extras of an earlier bid too, and CommonButton itself, which is why the
        // button is switched on only afterwards.
        DeactivateAllButtons();
        button->gameObject()->SetActive(true);
        button->SetInteractable(true);
        RunAnim("Forward");
    }
    if (!caption.empty())
        if (auto* label = button->label()) label->SetText(caption);
    engine::Handle<KorvelNewCommonPanel> self = this;
    button->onClick.ReplaceListener([self, callback = std::move(callback)] {
        if (!self) return;
        // Both buttons are locked and the timer stopped before the callback, so one round cannot
        // end in both an action and a timed pass.
        self->SetInteractiveAllBtns(false);
        self->KillTimer();
        if (callback) callback();
        // The callback may destroy the panel, so the handle is tested again.
        if (self) self->DisableSelf();
    });
    if (renewTween) {
        m_TimerTweenDuration = duration;
        // The tween runs from the ring's current fill down to zero, so the ring has to be full
        // before it starts.
        if (timerImage) timerImage->SetFillAmount(1);
        SetFillTween(duration);
    }
}

// Stores the pass in passAction, so a tap and the timeout run the same code. It also enables Pass
// again after an earlier round locked it; SetButtonListener enables only the button it is given.
void KorvelNewCommonPanel::SetPassButton(std::function<void()> callback) {
    if (!PassButton) return;
    PassButton->SetInteractable(true);
    PassButton->onClick.RemoveAllListeners();
    engine::Handle<KorvelNewCommonPanel> self = this;
    passAction = [self, callback = std::move(callback)] {
        if (callback) callback();
        if (self) self->DisableSelf();
    };
    PassButton->onClick.AddListener([self] {
        if (!self) return;
        self->SetInteractiveAllBtns(false);
        self->RunPass();
    });
}

// Shared by the Pass tap, the end of the ring and UpdateTween. Nothing happens if no pass was
// stored.
void KorvelNewCommonPanel::RunPass() {
    if (!passAction) return;
    auto action = passAction;  // the action may re-arm the panel
    action();
}

// Each step calls this method again with the next bid and renewTween false, so MinCall keeps the
// opening bid as the floor. Opening at 16 leaves minus off; plus arms 17 and turns minus on, since
// 16 < 17; at 28 plus goes off.
void KorvelNewCommonPanel::SetBidButton(int bid, std::function<void(int)> bidCallback,
                                        std::function<void()> extraCallback, bool renewTween) {
    if (renewTween) MinCall = bid;
    if (ExtraInfo) ExtraInfo->SetText("Bid  " + std::to_string(bid));
    SetButtonListener(
        CommonButton.get(), "Confirm",
        [bid, bidCallback, extraCallback] {
            if (bidCallback) bidCallback(bid);
            if (extraCallback) extraCallback();
        },
        kBidSeconds, renewTween);
    // This has to follow SetButtonListener, which hides the extras when it opens the panel afresh.
    if (ExtraButtons) ExtraButtons->SetActive(true);
    engine::Handle<KorvelNewCommonPanel> self = this;
    if (BidPlusButton) {
        BidPlusButton->SetInteractable(bid < kHighestBid);
        BidPlusButton->onClick.ReplaceListener([self, bid, bidCallback, extraCallback] {
            if (self) self->SetBidButton(bid + 1, bidCallback, extraCallback, false);
        });
    }
    if (BidMinusButton) {
        BidMinusButton->SetInteractable(MinCall < bid);
        BidMinusButton->onClick.ReplaceListener([self, bid, bidCallback, extraCallback] {
            if (self) self->SetBidButton(bid - 1, bidCallback, extraCallback, false);
        });
    }
}

// Replaces any running timer, so at most one tween drives the ring. It starts from the present
// fill, which callers set beforehand.
void KorvelNewCommonPanel::SetFillTween(float duration) {
    KillTimer();
    if (!timerImage) return;
    engine::Image* ring = timerImage.get();
    engine::Handle<KorvelNewCommonPanel> self = this;
    timerTween = engine::tween::To([ring] { return ring->fillAmount(); },
                                   [ring, self](float fill) {
                                       ring->SetFillAmount(fill);
                                       // Pass is switched off just before the ring is empty, so a
                                       // late tap does not compete with the automatic pass.
                                       if (fill < 0.01f && self && self->PassButton)
                                           self->PassButton->SetInteractable(false);
                                   },
                                   0.0f, duration)
                     .SetTarget(ring)
                     .OnComplete([self] {
                         if (!self) return;
                         self->SetInteractiveAllBtns(false);  // the action may not fire after the pass
                         self->RunPass();
                     });
}

// Does nothing unless a timer is running. After an earlier resync the tween covers only the rest
// of the time, so the part already used is the full duration minus the tween's own.
void KorvelNewCommonPanel::UpdateTween(float seconds) {
    if (!timerTween.IsActive()) return;
    const float D = timerTween.Duration();
    const float e = timerTween.Elapsed();
    // With a 10-second ring, 3 seconds run and 4 away, this gives 10 - 10 + 3 + 4 = 7, so the ring
    // drops to 0.3 and a 3-second tween starts. One second later, with 1 more away, it gives 10 -
    // 3 + 1 + 1 = 9.
    const float E = m_TimerTweenDuration - D + e + seconds;
    const float f = m_TimerTweenDuration > 0 ? E / m_TimerTweenDuration : 1;
    const float R = m_TimerTweenDuration - E;
    engine::Debug::Log("UpdateTween elapsed " + std::to_string(E) + " fraction " + std::to_string(f) + " remaining " +
                       std::to_string(R));
    // A tenth of a second or less counts as run out, and so does a negative rest: 3 seconds run
    // and 8 away leave -1. The steps below then end the round as the finished tween would.
    if (R > 0.1f) {
        if (timerImage) timerImage->SetFillAmount(1 - f);
        SetFillTween(R);
        return;
    }
    KillTimer();
    if (timerImage) timerImage->SetFillAmount(0);
    SetInteractiveAllBtns(false);
    RunPass();
}

// Covers the action button and Pass only; the plus and minus buttons keep their own state.
void KorvelNewCommonPanel::SetInteractiveAllBtns(bool state) {
    if (CommonButton) CommonButton->SetInteractable(state);
    if (PassButton) PassButton->SetInteractable(state);
}

void KorvelNewCommonPanel::DeactivateAllButtons() {
    if (CommonButton) CommonButton->gameObject()->SetActive(false);
    if (ExtraButtons) ExtraButtons->SetActive(false);
}

void KorvelNewCommonPanel::KillTimer() {
    timerTween.Kill();
    timerTween = {};
}

// Starts the closing clip, while AnimEvent does the actual hiding. It also undoes ChangeForDouble,
// taking an inactive Background as the sign that the backgrounds were swapped.
void KorvelNewCommonPanel::DisableSelf() {
    KillTimer();
    RunAnim("Backward");
    if (DoubleAnim && DoubleAnim->activeSelf()) DoubleAnim->SetActive(false);
    if (Background && !Background->activeSelf()) {
        Background->SetActive(true);
        if (SubBackground) SubBackground->SetActive(true);
    }
}

void KorvelNewCommonPanel::RunAnim(const std::string& trigger) {
    if (anim) anim->SetTrigger(trigger);
}

void KorvelNewCommonPanel::AnimEvent() {
    gameObject()->SetActive(false);
}

// The swapped look lasts until DisableSelf restores the normal backgrounds.
void KorvelNewCommonPanel::ChangeForDouble() {
    if (Background) Background->SetActive(false);
    if (SubBackground) SubBackground->SetActive(false);
    if (DoubleAnim) DoubleAnim->SetActive(true);
}

void KorvelNewCommonPanel::ChangeForReDouble() {
    if (RedoubleAnim) RedoubleAnim->SetActive(true);
}

}  // namespace Korvel
