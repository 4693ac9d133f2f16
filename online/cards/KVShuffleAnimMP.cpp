/*
 * Animates a pack being shuffled as a chain of tweens. StartShuffle resets the pieces and parts
 * the halves; the end of the right half's move starts DoShuffle, which calls itself after each
 * step until ShuffleCount reaches MaxShuffleCount. The right-hand pieces carry the completion
 * handlers while the left-hand ones only move along. Disabling or destroying the object kills the
 * tweens of its pieces.
 */
#include "online/cards/KVShuffleAnimMP.h"

#include <utility>

#include "app/ui/AudioManager.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "lobby/shop/ShopOfflineData.h"

namespace {

constexpr engine::Vector3 kZero{0, 0, 0};
constexpr engine::Vector3 kLeftHalf{-200, -80, 0};
constexpr engine::Vector3 kRightHalf{200, -80, 0};
constexpr engine::Vector3 kCentreShown{0.45f, 0.45f, 1};

void SetLocal(const engine::Handle<engine::Transform>& t, engine::Vector3 at) {
    if (t) t->SetLocalPosition(at);
}

}  // namespace

void KVShuffleAnimMP::Start() {
    // The player's chosen back wins, and defaultBg is used when none is chosen. The result lands
    // in a static field, so it is shared by all instances.
    const std::string& chosen = PopupSystem::ShopOfflineData::Get().CurrentCardBackMP();
    cardBackImage = chosen.empty() ? defaultBg : chosen;
    for (auto& image : suffleCards)
        if (image) image->sprite = cardBackImage;
}

void KVShuffleAnimMP::OnDisable() {
    KillAllTween();
}

void KVShuffleAnimMP::OnDestroy() {
    KillAllTween();
}

void KVShuffleAnimMP::KillAllTween() {
    for (engine::Transform* t : {CenterCard.get(), LeftCardsHolder.get(), RightCardsHolder.get(), LeftTopCard.get(),
                                 LeftBottomCard.get(), RightTopCard.get(), RightBottomCard.get(), transform()})
        if (t) engine::tween::KillTweensOf(static_cast<const engine::Object*>(t));
}

void KVShuffleAnimMP::StartShuffle(std::function<void()> callback) {
    transform()->SetLocalScale({0.5f, 0.5f, 1});
    for (auto* t :
         {&LeftCardsHolder, &RightCardsHolder, &RightTopCard, &LeftTopCard, &LeftBottomCard, &RightBottomCard})
        SetLocal(*t, kZero);
    if (LeftCardsHolder) engine::tween::MoveLocal(LeftCardsHolder.get(), kLeftHalf, kPartSeconds);
    // At scale zero the middle card stays hidden until the first pair of bottom cards has landed
    // on it.
    if (CenterCard) CenterCard->SetLocalScale(kZero);
    auto first = engine::Bind(this, [callback = std::move(callback)](KVShuffleAnimMP* self) {
        self->ShuffleCount = 0;
        self->DoShuffle(callback);
    });
    // Without a right half there is no tween to wait for, so the first step starts at once.
    if (!RightCardsHolder) {
        first();
        return;
    }
    engine::tween::MoveLocal(RightCardsHolder.get(), kRightHalf, kPartSeconds).OnComplete(std::move(first));
}

void KVShuffleAnimMP::DoShuffle(std::function<void()> callback) {
    if (auto* audio = Korvel::AudioManager::instance.get()) audio->PlayAudioClip(CardDeal, kStepVolume);
    const engine::Vector3 centre = CenterCard ? CenterCard->position() : transform()->position();
    // With MaxShuffleCount at 3, three calls see 0, 1 and 2 and fly the bottom cards; the fourth
    // sees 3 and plays the ending. The whole shuffle then takes about 0.3 + 3 * 0.1 + 0.2 = 0.8
    // seconds.
    if (ShuffleCount < MaxShuffleCount) {
        ++ShuffleCount;
        SetLocal(LeftBottomCard, kZero);
        SetLocal(RightBottomCard, kZero);
        if (LeftBottomCard) engine::tween::MoveWorld(LeftBottomCard.get(), centre, kStepSeconds);
        auto next = engine::Bind(this, [callback = std::move(callback)](KVShuffleAnimMP* self) {
            if (self->CenterCard) self->CenterCard->SetLocalScale(kCentreShown);
            self->DoShuffle(callback);
        });
        // The next step hangs on the right card's tween. If that card is missing, a delayed call
        // of the same length keeps the chain going.
        if (RightBottomCard)
            engine::tween::MoveWorld(RightBottomCard.get(), centre, kStepSeconds).OnComplete(std::move(next));
        else
            engine::tween::DelayedCall(this, kStepSeconds, std::move(next));
        return;
    }
    if (LeftTopCard) engine::tween::MoveWorld(LeftTopCard.get(), centre, kLastStepSeconds);
    auto done = [callback = std::move(callback)] {
        engine::Debug::Log("Shuffling Done ...");
        if (callback) callback();
    };
    if (RightTopCard)
        engine::tween::MoveWorld(RightTopCard.get(), centre, kLastStepSeconds).OnComplete(std::move(done));
    else
        engine::tween::DelayedCall(this, kLastStepSeconds, std::move(done));
}
