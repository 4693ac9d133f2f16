/*
 * Runs the lobby's mode carousel by tweening cards between a middle slot, two side slots and two
 * hidden ones. Swipe events reach ScrollGameModes, which picks the next index and lets MoveRect
 * place the cards, scale the dots and recolour the background in the same period. Start sends an
 * amount of 0 through the same path to lay the cards out. Separately, the experiment values are
 * read on enabling and again after login, to switch buttons on and set a label.
 */
#include "lobby/ModeScrollHandler.h"

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/core/Bind.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/RandomBG.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

namespace {

constexpr float kSideX = 350;  // the side slots; twice as far is out of sight
constexpr float kIndicatorSeconds = 0.25f;

// Position, scale, alpha and input of one card; the later motion on a property takes over.
void MoveCard(engine::Transform* card, float x, float scale, float alpha, bool input, engine::Ease scaleEase,
              float period) {
    engine::tween::MoveLocalX(card, x, period).SetTakeOver();
    // The scale ends before the slide: with a period of 0.2 seconds it takes about 0.13.
    engine::tween::Scale(card, scale, period / 1.5f).SetEase(scaleEase).SetTakeOver();
    if (auto* group = card->gameObject()->GetComponent<engine::CanvasGroup>()) {
        engine::tween::Fade(group, alpha, period).SetTakeOver();
        // Input switches at once rather than at the end of the fade, so a card leaving the middle
        // stops taking clicks immediately.
        group->interactable = input;
        group->blocksRaycasts = input;
    }
}

void JumpX(engine::Transform* card, float x) {
    engine::Vector3 at = card->localPosition();
    at.x = x;
    card->SetLocalPosition(at);
}

}  // namespace

void ModeScrollHandler::OnEnable() {
    // Read now in case the values are already there, and again from LoginDone when they may have
    // changed.
    UpdateExperimentData();
    if (auto* sdk = QZSDK_::QZSDKController::instance.get())
        loginDone_ = sdk->LoginDone.Add(engine::Bind(this, &ModeScrollHandler::UpdateExperimentData));
}

void ModeScrollHandler::OnDisable() {
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->LoginDone.Remove(loginDone_);
    loginDone_ = {};
}

void ModeScrollHandler::Start() {
    if (SC) {
        // Swipes stay subscribed from Start until OnDestroy, unlike the login event, which follows
        // enabling and disabling.
        left_ = SC->OnSwipeLeft.Add(engine::Bind(this, &ModeScrollHandler::LeftSwipe));
        right_ = SC->OnSwipeRight.Add(engine::Bind(this, &ModeScrollHandler::RightSwipe));
    }
    ScrollGameModes(0);
    if (onlineBtn) onlineBtn->SetActive(true);
    if (privateBtn) privateBtn->SetActive(true);
}

void ModeScrollHandler::OnDestroy() {
    if (!SC) return;
    SC->OnSwipeLeft.Remove(left_);
    SC->OnSwipeRight.Remove(right_);
}

void ModeScrollHandler::UpdateExperimentData() {
    int offlineVariant = 0;
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) {
        experimentOnlineValue = sdk->GetMultiplayerOnline();
        experimentPrivateValue = sdk->GetMultiplayerPrivate();
        offlineVariant = sdk->GetOfflineButtonChangeExpVariant();
    }
    // Buttons are only switched on here, so a value of 1 or less leaves them as they are.
    if (experimentOnlineValue > 1 && onlineBtn) onlineBtn->SetActive(true);
    if (experimentPrivateValue > 1 && privateBtn) privateBtn->SetActive(true);
    if (classicOfflineText) classicOfflineText->SetText(offlineVariant > 1 ? "COMPUTER" : "PLAY");
}

void ModeScrollHandler::ShowPrivatetable() {
    if (privateTable) privateTable->SetActive(true);
    QZ::Count({.counter = "button", .count = 1, .kingdom = "private"});
}

int ModeScrollHandler::Wrap(int index) const {
    const int count = int(AllGameModes.size());
    // Corrects a single step past either end: with four cards 4 becomes 0 and -1 becomes 3, but 6
    // also becomes 0. An empty list must be ruled out first, as ScrollGameModes does.
    if (index >= count) return 0;
    if (index < 0) return count - 1;
    return index;
}

void ModeScrollHandler::ScrollGameModes(int amount) {
    if (stopScrollGameMode || AllGameModes.empty()) return;
    const int next = Wrap(ScrollStartIndex + amount);
    if (amount > 0) {
        MoveRect(ScrollStartIndex, next, -1);
    } else if (amount < 0) {
        MoveRect(ScrollStartIndex, next, 1);
    } else {
        MoveRect(ScrollStartIndex, next, 0);
        ScaleIndicator(ScrollStartIndex, 2);
    }
    // Advances at once, not when the tweens end, so a quick second swipe starts from the new card
    // and its motions take over the running ones.
    ScrollStartIndex = next;
}

void ModeScrollHandler::MoveRect(int currentIndex, int newIndex, int multiplier) {
    const float period = TransitionPeriod;
    if (multiplier == 0) {
        // The first layout needs a direction too, but plays no swipe sound.
        multiplier = 1;
    } else if (auto* audio = Korvel::AudioManager::instance.get()) {
        if (auto* clips = Korvel::CommonUIAudioClips::instance.get()) audio->PlayAudioClip(clips->SWIPE);
    }
    newIndex = Wrap(newIndex);
    // When both indices are equal, as on the first layout, the card before the middle one plays
    // the part of the one leaving.
    const int c = currentIndex == newIndex ? Wrap(newIndex - 1) : Wrap(currentIndex);
    const int a = Wrap(c + multiplier);
    const int b = Wrap(a + multiplier);
    // The sign of e is the side the old card leaves to. With four cards, a left swipe from 0 to 1
    // gives c 0, a 3, b 2 and e -350: card 0 slides to -350, card 3 to -700, card 2 comes from 700
    // to 350 and card 1 from 350 to 0.
    const float e = float(multiplier) * kSideX;
    const auto card = [this](int i) { return AllGameModes[std::size_t(i)].get(); };

    if (engine::Transform* t = card(c)) MoveCard(t, e, 0.5f, 0.5f, false, engine::Ease::InQuad, period);
    if (a != c)
        if (engine::Transform* t = card(a)) MoveCard(t, 2 * e, 0.5f, 0.5f, false, engine::Ease::InQuad, period);
    if (b != a)
        if (engine::Transform* t = card(b)) {
            JumpX(t, -2 * e);
            MoveCard(t, -e, 0.5f, 0.5f, false, engine::Ease::InQuad, period);
        }
    // Must come after the side cards: on the first layout with four cards a is the middle card as
    // well, and the motions here replace its move out of sight.
    if (engine::Transform* t = card(newIndex)) {
        t->SetAsLastSibling();  // the middle card is drawn over its neighbours
        JumpX(t, -e);
        t->SetLocalScale({0.5f, 0.5f, 0.5f});
        MoveCard(t, 0, 1, 1, true, engine::Ease::OutQuad, period);
    }
    // Shrink first, then grow: with a single card both calls hit the same dot, and the later one
    // wins.
    ScaleIndicator(c, 1);
    ScaleIndicator(newIndex, 2);
    if (SC)
        if (auto* background = SC->gameObject()->GetComponent<RandomBG>()) background->ColorBG(period);
}

void ModeScrollHandler::ScaleIndicator(int index, float scale) {
    // Having fewer dots than cards is allowed; the missing ones are skipped.
    if (index < 0 || index >= int(AllIndicators.size()) || !AllIndicators[std::size_t(index)]) return;
    engine::tween::Scale(AllIndicators[std::size_t(index)]->transform(), scale, kIndicatorSeconds).SetTakeOver();
}

}  // namespace LOBBY
