/*
 * Draws and animates the marks round a seat's avatar. Build creates them hidden or, for the timer,
 * empty, and the show and start methods bring them up. The timer runs on the tween in myTween and
 * the bid bubble's pop on a tween sequence, while the glow, the dealer mark and the top scorer
 * bubble move through one shared animator. SetIndicator and ShowDealer call PlaceMarks, which
 * keeps the bubble and the dealer mark on opposite sides of the avatar.
 */
#include "app/table/AvatarLoader.h"

#include <cmath>

#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace Korvel {

namespace {

using engine::AnimationClip;
using engine::AnimProperty;
using engine::Color;
using engine::Ease;

// The track targets Glow, Dealer and BidHolder are the names Build gives its objects, so both
// places must be renamed together. Each trigger has the same name as the state it starts.
void AddStates(engine::Animator& animator) {
    animator.AddState("Idle", AnimationClip("Idle", 1, true));
    // The first and last keys are equal, so the 1.2 s loop has no jump: alpha runs 0.45, 1, 0.45
    // and scale 0.94, 1.06, 0.94.
    animator.AddState(AvatarLoader::kGlowState,
                      AnimationClip(AvatarLoader::kGlowState, 1.2f, true)
                          .Track(AnimProperty::Alpha,
                                 {{0, 0.45f, Ease::InOutSine}, {0.6f, 1, Ease::InOutSine}, {1.2f, 0.45f}}, "Glow")
                          .Track(AnimProperty::Scale,
                                 {{0, 0.94f, Ease::InOutSine}, {0.6f, 1.06f, Ease::InOutSine}, {1.2f, 0.94f}}, "Glow"));
    // Grows from nothing to 1.25 times the full size in 0.35 s, then settles back to 1 by 0.5 s,
    // so the mark ends at its normal size.
    animator.AddState(
        AvatarLoader::kDealerTrigger,
        AnimationClip(AvatarLoader::kDealerTrigger, 0.5f)
            .Track(AnimProperty::Scale, {{0, 0, Ease::OutBack}, {0.35f, 1.25f, Ease::InOutSine}, {0.5f, 1}}, "Dealer"));
    animator.AddState(AvatarLoader::kTopperTrigger,
                      AnimationClip(AvatarLoader::kTopperTrigger, 0.5f)
                          .Track(AnimProperty::Scale,
                                 {{0, 0.6f, Ease::OutBack}, {0.35f, 1.2f, Ease::InOutSine}, {0.5f, 1}}, "BidHolder"));
    animator.AddTriggerTransition("", AvatarLoader::kDealerTrigger, AvatarLoader::kDealerTrigger);
    animator.AddTriggerTransition("", AvatarLoader::kTopperTrigger, AvatarLoader::kTopperTrigger);
    // Back to the glow's loop: it only moves the glow, which is hidden unless the glow is on.
    animator.AddExitTransition(AvatarLoader::kDealerTrigger, AvatarLoader::kGlowState);
    animator.AddExitTransition(AvatarLoader::kTopperTrigger, AvatarLoader::kGlowState);
    animator.SetDefaultState("Idle");
}

}  // namespace

AvatarLoader* AvatarLoader::Build(engine::GameObject* owner, float diameter) {
    using namespace UiBuild;
    // All sizes and offsets scale with the diameter: at 100 the glow is 170 wide, the timer 116,
    // the highlight 110, and the dealer mark 36 wide at (-42, 40).
    const float d = diameter;
    auto* ring = owner->AddComponent<AvatarLoader>();

    engine::GameObject* glow = Box("Glow", owner, {d * 1.7f, d * 1.7f});
    Paint(glow, Color{1, 0.84f, 0.3f, 1}, "ui/glow")->raycastTarget = false;
    glow->AddComponent<engine::CanvasGroup>();
    glow->transform()->SetAsFirstSibling();
    glow->SetActive(false);
    ring->Glow = glow;

    engine::GameObject* timer = Box("Loader", owner, {d * 1.16f, d * 1.16f});
    ring->loader = Paint(timer, Color{0.35f, 0.95f, 0.45f, 1}, "ui/ring");
    ring->loader->raycastTarget = false;
    ring->loader->fillMethod = engine::FillMethod::Radial360;
    ring->loader->fillOrigin = 2;
    ring->loader->fillClockwise = false;
    ring->loader->SetFillAmount(0);

    engine::GameObject* border = Box("Border2", owner, {d * 1.1f, d * 1.1f});
    ring->Border2 = Paint(border, kGold, "ui/ring");
    ring->Border2->raycastTarget = false;
    border->SetActive(false);

    engine::GameObject* dealer = Box("Dealer", owner, {d * 0.36f, d * 0.36f}, {-d * 0.42f, d * 0.4f});
    Paint(dealer, Color::white(), "dealer")->raycastTarget = false;
    dealer->SetActive(false);
    ring->Dealer = dealer;

    engine::GameObject* bubble = Box("BidHolder", owner, {d * 0.5f, d * 0.3f}, {d * 0.5f, d * 0.4f});
    Paint(bubble, kGold, "ui/pill")->raycastTarget = false;
    ring->BidTxt =
        Label(Stretch("BidTxt", bubble), "", d * 0.2f, Color{0.12f, 0.08f, 0.02f, 1}, engine::FontStyle::Bold);
    bubble->SetActive(false);
    ring->BidHolder = bubble;

    ring->anim = owner->AddComponent<engine::Animator>();
    AddStates(*ring->anim);
    ring->anim->SetEnabled(false);
    return ring;
}

void AvatarLoader::Awake() {
    // Off until a glow or mark needs it; the table may show those before the ring has started.
    if (anim) anim->SetEnabled(false);
}

// Without a loader image nothing starts and done is never called.
void AvatarLoader::Run(float seconds, std::function<void()> done) {
    if (!loader) return;
    loader->SetFillAmount(1);
    // done may destroy the ring, so the callback holds a handle and tests it after done has run,
    // before StopLoad.
    engine::Handle<AvatarLoader> self = this;
    // Linear easing makes the fill the share of time left: after 5 of 15 seconds two thirds of the
    // ring remain.
    myTween = engine::tween::FillAmount(loader.get(), 0, seconds)
                  .SetEase(Ease::Linear)
                  .OnComplete([self, done = std::move(done)] {
                      if (done) done();
                      if (self) self->StopLoad();
                  });
}

void AvatarLoader::StartLoad(std::function<void()> done) {
    Run(kTurnSeconds, std::move(done));
}

void AvatarLoader::StartLoading(float seconds, std::function<void()> done) {
    // Otherwise the old tween and the new one would both write the fill.
    if (myTween.IsActive()) StopLoad();
    Run(seconds, std::move(done));
}

void AvatarLoader::StopLoad() {
    myTween.Kill();
    if (loader) loader->SetFillAmount(0);
}

void AvatarLoader::PlaceMarks() {
    engine::Transform* ring = transform();
    engine::Transform* screen = ring->root();
    if (screen == ring) return;
    // Right of the screen's middle quarter: the seat at the right edge.
    const engine::Rect area = screen->rect();
    const float x = screen->InverseTransformPoint(ring->position()).x;
    // With a screen 1920 wide and centred on 0 the limit is 480: a seat at 800 gets its bubble on
    // the left and the dealer mark on the right, a seat at 0 the reverse.
    const bool mirrored = x > area.center().x + area.width * 0.25f;
    auto place = [](engine::GameObject* mark, bool onLeft) {
        if (!mark) return;
        engine::Transform* t = mark->transform();
        const engine::Vector2 at = t->anchoredPosition();
        // The sign is put on the absolute value, so repeated calls give the same place instead of
        // flipping it.
        t->SetAnchoredPosition({onLeft ? -std::fabs(at.x) : std::fabs(at.x), at.y});
    };
    place(BidHolder.get(), mirrored);
    place(Dealer.get(), !mirrored);
}

void AvatarLoader::SetIndicator(bool on, const std::string& bidText) {
    if (Border2) Border2->gameObject()->SetActive(on);
    if (!BidHolder) return;
    BidHolder->SetActive(on);
    if (!on) return;
    PlaceMarks();
    if (BidTxt) BidTxt->SetText(bidText);
    engine::Transform* bubble = BidHolder->transform();
    // A pop still going would fight the new one over the scale. SetTarget below ties the sequence
    // to the bubble, so that this call finds it next time. One pop takes 0.85 s: 0.25 up to double
    // size, 0.35 held, 0.25 back.
    engine::tween::KillTweensOf(bubble);
    engine::Sequence::Create()
        .Append(engine::tween::Scale(bubble, engine::Vector3{2, 2, 1}, 0.25f))
        .AppendInterval(0.35f)
        .Append(engine::tween::Scale(bubble, engine::Vector3{1, 1, 1}, 0.25f))
        .SetTarget(bubble);
}

void AvatarLoader::EnableAnim(bool on) {
    if (anim) anim->SetEnabled(on);
}

void AvatarLoader::ShowGlow(bool on) {
    EnableAnim(on);
    if (Glow) Glow->SetActive(on);
    if (on && anim) anim->Play(kGlowState);
}

void AvatarLoader::ShowDealer(bool on) {
    EnableAnim(on);
    if (on) PlaceMarks();
    if (Dealer) Dealer->SetActive(on);
    if (on && anim) anim->SetTrigger(kDealerTrigger);
}

void AvatarLoader::ShowTopScorerIndication(bool on, bool onRight) {
    EnableAnim(on);
    if (!BidHolder) return;
    engine::Transform* bubble = BidHolder->transform();
    const engine::Vector2 at = bubble->anchoredPosition();
    bubble->SetAnchoredPosition({onRight ? -std::fabs(at.x) : std::fabs(at.x), at.y});
    BidHolder->SetActive(on);
    if (on && anim) anim->SetTrigger(kTopperTrigger);
}

}  // namespace Korvel
