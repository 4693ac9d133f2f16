/*
 * Draws one row of the achievements list, either in its static look or through the animation of a
 * newly earned badge. `InitialiseItem` starts the animation and waits on `unlockProgressDone`,
 * while tween callbacks carry it through `AnimateMedal`, `SpinRays`, `LandMedal` and
 * `FinishMedal`. The achievement's `currentState` steers all this: Unlocked means a badge still to
 * be played, and landing moves it on to InProgress or Completed. `DisableItems` can cut the chain
 * at any point and must leave the same final look. The flying medal and backdrop are shared
 * objects handed in from outside, so a row hides them when it is done.
 */
#include "lobby/achievements/ui/AchievementItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/AchievementUISound.h"

namespace LOBBY {

namespace {

constexpr BadgeProperty kMedalBadges[] = {BadgeProperty::Bronze, BadgeProperty::Silver, BadgeProperty::Gold};

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetActive(const engine::Handle<engine::Image>& image, bool active) {
    if (image) image->gameObject()->SetActive(active);
}

// Switches the direct children only; the object itself keeps its state.
void ShowChildren(engine::GameObject* object, bool active) {
    if (!object) return;
    for (engine::Transform* child : object->transform()->children()) child->gameObject()->SetActive(active);
}

// Gives null for a missing object or too few children, so callers can treat scene parts as
// optional. A negative index is not caught here; `AddGlowToMedals` tests for it first.
engine::GameObject* ChildOf(const engine::Handle<engine::GameObject>& object, int index) {
    if (!object || object->transform()->childCount() <= index) return nullptr;
    return object->transform()->GetChild(index)->gameObject();
}

void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

// The row shows only the first property of its achievement. A non-null result also proves that
// `AssociatedAchievement` is set, and the methods that test it rely on that.
const AchievementProperty* AchievementItem::First() const {
    if (!AssociatedAchievement || AssociatedAchievement->Properties.empty()) return nullptr;
    return &AssociatedAchievement->Properties.front();
}

void AchievementItem::SetAnimObjRef(engine::GameObject* obj) {
    if (!obj) return;
    engine::Transform* shared = obj->transform();
    if (shared->childCount() > 1) animObj = shared->GetChild(1)->gameObject();
    if (shared->childCount() > 0) BG = shared->GetChild(0)->gameObject()->GetComponent<engine::Image>();
}

void AchievementItem::OnEnable() {
    SetActive(glowMedalIcon, false);
    // While this row's own flight is running, enabling it again must not hide the flying medal.
    if (!animating_) {
        SetActive(animObj, false);
        SetActive(BG, false);
    }
    // A row with a badge still to play is not drawn here, as that would show the result before its
    // animation; `InitialiseItem` takes care of it.
    if (AssociatedAchievement && AssociatedAchievement->currentState != AchievemetState::Unlocked &&
        !AssociatedAchievement->CheckAnimationPending())
        OnLaunch();
}

// Runs once, from whichever of `OnLaunch`, `SetState` or `InitialiseItem` comes first.
void AchievementItem::FillMedals() {
    if (!Medals.empty()) return;
    Medals[BadgeProperty::Bronze] = BronzeMedal;
    Medals[BadgeProperty::Silver] = SilverMedal;
    Medals[BadgeProperty::Gold] = GoldMedal;
}

void AchievementItem::OnLaunch() {
    const AchievementProperty* first = First();
    if (!first) return;
    FillMedals();
    SetText();
    // A queued row gets its texts but not its bar or medals, which the animation will reveal.
    // `DisableItems` therefore has to change the state and the pending mark before it calls this
    // method.
    if (AssociatedAchievement->currentState == AchievemetState::Unlocked ||
        AssociatedAchievement->CheckAnimationPending())
        return;
    SetProgressBarIcons();
    RefreshView();
    SetState(first->CurrentBadge);
    if (!AssociatedAchievement->IsUnlocked) AssociatedAchievement->currentState = AchievemetState::InProgress;
}

// Describes the next badge to earn, not the one held, and also stores that name and description in
// the achievement. The label reads progress over goal: a stat of 3 with an unlock value of 10
// gives "3/10".
void AchievementItem::SetText() {
    const AchievementProperty* first = First();
    if (!first) return;
    first->GetNameAndDesc(first->NextBadge, AssociatedAchievement->Name, AssociatedAchievement->Description);
    SetLabel(AchievementName, AssociatedAchievement->Name);
    SetLabel(AchievementDescription, AssociatedAchievement->Description);
    temp = first->GetUnlockValue();
    SetLabel(statText, std::to_string(first->tempPlayerAchievementStat) + "/" + std::to_string(temp));
}

// Child 0 of `infoBox` is the finished look and child 1 the progress bar. All children are hidden
// first, so a row that has just been completed does not show both. The choice follows
// `IsUnlocked`, not `currentState`.
void AchievementItem::SetProgressBarIcons() {
    const AchievementProperty* first = First();
    if (!first) return;
    ShowChildren(infoBox.get(), false);
    AchievementManager* manager = AchievementManager::instance.get();
    if (AssociatedAchievement->IsUnlocked) {
        if (bg && manager) bg->sprite = manager->BG;
        if (engine::GameObject* done = ChildOf(infoBox, 0)) done->SetActive(true);
    } else {
        if (engine::GameObject* bar = ChildOf(infoBox, 1)) bar->SetActive(true);
        if (manager && first->NextBadge != BadgeProperty::None)
            manager->SetProgressBarIcon(FillImage.get(), first->NextBadge);
    }
}

// The percentage is on a scale of 100 and the slider takes a fraction, so 45 becomes 0.45. At zero
// the fill is also made transparent.
void AchievementItem::RefreshView() {
    if (!AssociatedAchievement) return;
    const float p = AssociatedAchievement->CalculatePercentage();
    if (FillImage) FillImage->SetAlpha(p > 0 ? 1.0f : 0.0f);
    SetSlider(p / 100);
}

// Paints the medals up to and including `badge` and leaves higher ones as they are: Silver paints
// Bronze and Silver but does not reset Gold.
void AchievementItem::SetState(BadgeProperty badge) {
    FillMedals();
    AchievementManager* manager = AchievementManager::instance.get();
    if (!manager) return;
    for (const auto& [medal, image] : Medals)
        if (medal <= badge && image) manager->SetMedals(image.get(), medal);
}

void AchievementItem::SetSlider(float value) {
    if (AchievementPercentageSlider) AchievementPercentageSlider->SetValue(value);
}

// Tagged with this row, so that `DisableItems` can stop the fill through `KillTweensOf(this)`.
void AchievementItem::FillSliderTo(float value, float duration) {
    if (!AchievementPercentageSlider) return;
    engine::Slider* slider = AchievementPercentageSlider.get();
    engine::tween::To([slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); }, value, duration)
        .SetTarget(this);
}

void AchievementItem::DisableItems() {
    if (!AssociatedAchievement) return;
    // Kept because the flag is cleared below, while the last branch still needs to know that an
    // animation was cut.
    const bool wasAnimating = animating_;
    if (wasAnimating) {
        // The panel closed while this row played: it ends in its final look now.
        animating_ = false;
        engine::tween::KillTweensOf(this);
        HideFlight();
        unlockProgressDone = true;
    }
    // Still Unlocked means the row was only queued or was cut before `LandMedal`. The landing is
    // made up for here: the state moves on and the pending mark is dealt with, both before
    // `OnLaunch`, which would otherwise return early.
    if (AssociatedAchievement->currentState == AchievemetState::Unlocked) {
        AssociatedAchievement->currentState =
            AssociatedAchievement->IsUnlocked ? AchievemetState::Completed : AchievemetState::InProgress;
        AssociatedAchievement->SetIsAnimationPending();
        OnLaunch();
    } else if (wasAnimating) {
        // The medal had already landed, so the state is right and only the bar and medals need
        // their final values.
        OnLaunch();
    }
}

// The landing place of the flying medal: the target of the badge just earned. Without a badge or
// an assigned target it is the zero vector.
engine::Vector3 AchievementItem::GetPos() const {
    const AchievementProperty* first = First();
    const engine::Handle<engine::Transform>* slot = nullptr;
    switch (first ? first->CurrentBadge : BadgeProperty::None) {
        case BadgeProperty::Gold:
            slot = &targetOBjGold;
            break;
        case BadgeProperty::Silver:
            slot = &targetOBjSilver;
            break;
        case BadgeProperty::Bronze:
            slot = &targetOBjBronze;
            break;
        case BadgeProperty::None:
            break;
    }
    return slot && *slot ? (*slot)->position() : engine::Vector3{};
}

void AchievementItem::AddGlowToMedals() {
    const AchievementProperty* first = First();
    if (!glowMedalIcon || !first) return;
    ShowChildren(glowMedalIcon.get(), false);
    glowMedalIcon->SetActive(true);
    // The glow children stand in badge order from 0, so Gold (3) uses child 2. None gives -1 and
    // lights nothing.
    const int index = static_cast<int>(first->CurrentBadge) - 1;
    if (engine::GameObject* glow = index >= 0 ? ChildOf(glowMedalIcon, index) : nullptr) GLowIcons(glow);
}

void AchievementItem::GLowIcons(engine::GameObject* icon) {
    if (!icon) return;
    icon->SetActive(true);
    // Ends an earlier spin of the same icon, so repeated calls do not stack rotations.
    engine::tween::KillTweensOf(icon->transform());
    // A frame of no time (the game paused) would make an endless loop of no length.
    const float frame = engine::Time::deltaTime() > 0 ? engine::Time::deltaTime() : 1.0f / 60;
    // `glowIconAnimSpeed` acts as a number of frames per turn: 120 at 1/60 s a frame makes a turn
    // of 2 s, and a larger value turns more slowly. Relative, incremental and linear together give
    // an even spin without a jump between loops.
    engine::tween::Rotate(icon->transform(), 360, glowIconAnimSpeed * frame)
        .SetRelative()
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetEase(engine::Ease::Linear);
}

// The routine ends when the row is finished, so a caller can await one row after another. The two
// static states set `unlockProgressDone` at once and pass the wait below; the Unlocked state
// leaves it false until `FinishMedal` or `DisableItems` sets it.
engine::Routine AchievementItem::InitialiseItem() {
    if (!gameObject()->activeInHierarchy()) co_await engine::NextFrame();
    const AchievementProperty* first = First();
    if (!first) co_return;
    switch (AssociatedAchievement->currentState) {
        case AchievemetState::Completed:
            SetState(first->CurrentBadge);
            SetText();
            RefreshView();
            SetProgressBarIcons();
            unlockProgressDone = true;
            break;
        case AchievemetState::InProgress:
            SetText();
            SetState(first->CurrentBadge);
            SetProgressBarIcons();
            RefreshView();
            unlockProgressDone = true;
            break;
        case AchievemetState::Unlocked: {
            unlockProgressDone = false;
            animating_ = true;
            SetSlider(0);
            if (FillImage) FillImage->SetColor(engine::Color::white());
            // The text is for the badge just earned, unlike `SetText`, which describes the next
            // one. The label shows a full count such as "10/10" until `LandMedal` calls `SetText`.
            first->GetNameAndDesc(first->CurrentBadge, AssociatedAchievement->Name, AssociatedAchievement->Description);
            SetLabel(AchievementName, AssociatedAchievement->Name);
            SetLabel(AchievementDescription, AssociatedAchievement->Description);
            temp = first->GetVal();
            SetLabel(statText, std::to_string(temp) + "/" + std::to_string(temp));
            AchievementManager* manager = AchievementManager::instance.get();
            if (manager && AssociatedAchievement->CheckAnimationPending() && first->CurrentBadge != BadgeProperty::None)
                manager->SetProgressBarIcon(FillImage.get(), first->CurrentBadge);
            FillMedals();
            if (manager)
                for (const auto& [medal, image] : Medals)
                    if (medal < first->CurrentBadge && image) manager->SetMedals(image.get(), medal);
            // The fill starts at 0.5 s and the medal at 1.0 s. After a rise of 0.5 s, a hold of
            // 0.5 s and a flight of 0.5 s it lands at 2.5 s, and `FinishMedal` follows at 3.0 s.
            engine::tween::DelayedCall(this, 0.5f, [this] {
                AchievementUISound::Play(&AchievementUISound::progressBarFill);
                FillSliderTo(1, 0.5f);
                engine::tween::DelayedCall(this, 0.5f, [this] { AnimateMedal(); });
            });
            break;
        }
    }
    // The row may be destroyed while the routine waits. The handle is captured by value, and once
    // it is empty the wait ends without touching the row.
    const engine::Handle<AchievementItem> self(this);
    // A named predicate: a temporary one in the await expression is destroyed twice by the compiler.
    auto finished = [self] { return !self || self->unlockProgressDone; };
    co_await engine::WaitUntil(finished);
}

void AchievementItem::HideFlight() {
    // The rays spin without end on their own transform and are not tagged with this row, so they
    // have to be stopped separately.
    if (engine::GameObject* rays = ChildOf(animObj, 1)) engine::tween::KillTweensOf(rays->transform());
    SetActive(animObj, false);
    SetActive(BG, false);
}

// Starts the flight. Of the children of `animObj`, 0 is the landing burst, 1 the rays and 2 the
// medal picture.
void AchievementItem::AnimateMedal() {
    engine::Debug::Log("animate medal ");
    const AchievementProperty* first = First();
    AchievementManager* manager = AchievementManager::instance.get();
    if (!first || !animObj || !BG || !animPos || !centreScreenPos) {
        // Nothing to fly: the medal lands at once.
        if (AssociatedAchievement) AssociatedAchievement->SetIsAnimationPending();
        LandMedal();
        return;
    }
    SetActive(BG, false);
    // Everything is hidden while position and picture change, so the shared object does not show
    // the previous row's medal for a moment.
    ShowChildren(animObj.get(), false);
    AchievementUISound::Play(&AchievementUISound::endShine);

    engine::Transform* flying = animObj->transform();
    flying->SetPosition(animPos->position());
    if (engine::GameObject* medal = ChildOf(animObj, 2)) medalImage = medal->GetComponent<engine::Image>();
    if (manager && medalImage && first->CurrentBadge != BadgeProperty::None)
        manager->SetMedals(medalImage.get(), first->CurrentBadge);
    ShowChildren(animObj.get(), true);
    animObj->SetActive(true);
    SetActive(BG, true);
    AchievementUISound::Play(&AchievementUISound::medalSFx);

    // Saved before the medal grows to 2.2 times its size, because `SpinRays` shrinks it back to
    // this scale.
    animScale_ = flying->localScale();
    if (particleEffect) {
        particleEffect->transform()->SetPosition(animPos->position());
        particleEffect->Play();
    }
    engine::tween::MoveWorld(flying, centreScreenPos->position(), 0.5f).SetTarget(this);
    engine::tween::Fade(BG.get(), 0.85f, 0.5f).SetTarget(this);
    // Move, fade and scale all last 0.5 s; only the scale carries the callback, so the next step
    // starts once.
    engine::tween::Scale(flying, animScale_ * 2.2f, 0.5f).SetTarget(this).OnComplete([this] { SpinRays(); });
    // An interrupted flight is not played again.
    AssociatedAchievement->SetIsAnimationPending();
}

// Holds the medal at the centre for 0.5 s with its rays turning, then shrinks, fades and moves at
// the same time. The target position is read now, before the delay, and the end of the move calls
// `LandMedal`.
void AchievementItem::SpinRays() {
    engine::Transform* flying = animObj->transform();
    if (engine::GameObject* rays = ChildOf(animObj, 1))
        engine::tween::Rotate(rays->transform(), 360, 0.5f)
            .SetRelative()
            .SetLoops(-1, engine::LoopType::Incremental)
            .SetEase(engine::Ease::Linear);
    engine::tween::Scale(flying, animScale_, 0.5f).SetDelay(0.5f).SetTarget(this);
    if (BG) engine::tween::Fade(BG.get(), 0.0f, 0.5f).SetDelay(0.5f).SetTarget(this);
    engine::tween::MoveWorld(flying, GetPos(), 0.5f).SetDelay(0.5f).SetTarget(this).OnComplete([this] { LandMedal(); });
}

// Settles the row in its new state. It also runs without a flight, when `AnimateMedal` finds a
// part missing, so the shared object is optional here.
void AchievementItem::LandMedal() {
    const AchievementProperty* first = First();
    if (!first) return;
    if (engine::GameObject* rays = ChildOf(animObj, 1)) {
        engine::tween::KillTweensOf(rays->transform());
        rays->SetActive(false);
    }
    AchievementUISound::Play(&AchievementUISound::medalSlot);
    SetText();
    SetState(first->CurrentBadge);
    if (engine::GameObject* burst = ChildOf(animObj, 0)) {
        particleEffectMedal = burst->GetComponent<engine::ParticleEmitter>();
        if (particleEffectMedal) particleEffectMedal->Play();
    }
    AddGlowToMedals();
    // Equal badges mean there is no further one to earn, so the row is complete.
    if (first->CurrentBadge == first->NextBadge) {
        AssociatedAchievement->currentState = AchievemetState::Completed;
        SetProgressBarIcons();
    } else {
        AssociatedAchievement->currentState = AchievemetState::InProgress;
        SetProgressBarIcons();
        // The bar was full for the badge just earned; it restarts at zero and fills towards the
        // next one. With 30 percent done it runs to 0.3, and with nothing done the fill is hidden
        // instead.
        SetSlider(0);
        const float p = AssociatedAchievement->CalculatePercentage();
        if (p > 0) {
            AchievementUISound::Play(&AchievementUISound::progressBarFill);
            FillSliderTo(p / 100, 0.8f);
        } else if (FillImage) {
            FillImage->SetAlpha(0);
        }
    }
    if (!animObj) {
        FinishMedal();
        return;
    }
    // This tween also serves as the 0.5 s pause before the row reports that it is done. The bar's
    // fill takes 0.8 s, so it can still be running when the awaiting routine continues.
    engine::tween::Scale(animObj->transform(), 1.0f, 0.5f).SetTarget(this).OnComplete([this] { FinishMedal(); });
}

// Releases the routine waiting in `InitialiseItem`. The shared medal is hidden and `animating_`
// cleared first, so the row is at rest when the wait ends.
void AchievementItem::FinishMedal() {
    SetActive(animObj, false);
    animating_ = false;
    unlockProgressDone = true;
}

}  // namespace LOBBY
