/*
 * Shows a yes-or-no window and runs the action of whichever button is pressed.
 * ShowConfirmationPanel stores the two actions, points both buttons at Answer and sizes the window
 * for the experiment variant; Answer hides the window and then runs the chosen action. The variant
 * is read again on each show and hide, and it decides which advert is put up or taken away. shown_
 * carries the open state from those two methods to IsActive.
 */
#include "app/shell/ConfirmationPanel.h"

#include <cstdio>

#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/NativeAds.h"
#include "app/shell/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

constexpr int kNativeVariant = 2;
constexpr int kSquareBannerVariant = 3;

struct Placement {
    float y, height;
};
// Every variant other than 2 and 3, including the 0 used without an SDK controller, gets the plain
// window at y -100 with height 400.
Placement PlacementOf(int variant) {
    if (variant == kNativeVariant) return {0, 600};
    if (variant == kSquareBannerVariant) return {50, 913};
    return {-100, 400};
}

void SetLabel(engine::Button* button, const std::string& text) {
    if (button)
        if (engine::Text* label = button->label()) label->SetText(text);
}

}  // namespace

void ConfirmationPanel::Awake() {
    instance.Claim(this);
    HideConfirmationPanel();
}

void ConfirmationPanel::OnDestroy() {
    // The listeners capture this, so they are taken off before the panel goes away.
    if (positiveBtn) positiveBtn->onClick.RemoveAllListeners();
    if (negativeBtn) negativeBtn->onClick.RemoveAllListeners();
    instance.Release(this);
}

int ConfirmationPanel::Variant() {
    return QZSDK_::QZSDKController::instance ? QZSDK_::QZSDKController::instance->GetBannerAndNativeExperiment() : 0;
}

void ConfirmationPanel::Answer(bool positive) {
    // The chosen action is moved out and both members are cleared before anything runs, because
    // the action may open this panel again and store new ones. Hiding also comes first, or it
    // would close that new window.
    auto action = positive ? std::move(positiveAction_) : std::move(negativeAction_);
    positiveAction_ = nullptr;
    negativeAction_ = nullptr;
    HideConfirmationPanel();
    if (action) action();
}

void ConfirmationPanel::ShowConfirmationPanel(const std::string& msg, std::function<void()> positiveAction,
                                              std::function<void()> negativeAction, const std::string& positiveBtnText,
                                              const std::string& negativeBtnText, const std::string& headingText,
                                              bool rayCast) {
    exitTime = engine::DateTime::Now();
    const std::int64_t elapsedMs =
        SceneLoader::instance ? engine::MillisecondsBetween(SceneLoader::instance->initTime, exitTime) : 0;
    if (HeadingText) HeadingText->SetText(headingText);
    if (MessageText) MessageText->SetText(msg);
    if (bgImage) bgImage->raycastTarget = rayCast;
    if (bgWindow) bgWindow->raycastTarget = rayCast;

    positiveAction_ = std::move(positiveAction);
    negativeAction_ = std::move(negativeAction);
    SetLabel(positiveBtn, positiveBtnText);
    SetLabel(negativeBtn, negativeBtnText);
    // The handlers hold no action of their own: Answer takes whatever is stored at the press, so a
    // second show before an answer drops the first pair of actions unrun.
    if (positiveBtn) positiveBtn->onClick.ReplaceListener([this] { Answer(true); });
    if (negativeBtn) negativeBtn->onClick.ReplaceListener([this] { Answer(false); });
    if (ContentHolder) ContentHolder->SetActive(true);
    shown_ = true;

    const int variant = Variant();
    engine::Debug::Log("Square banner :experiment variant " + std::to_string(variant));
    if (window) {
        const engine::Vector3 world = window->position();
        const float width = window->rect().width;
        bool nativeShown = false;
        // AddNativeAd decides whether the native slot is switched on; under other variants, or
        // when it returns false, the slot is switched off.
        if (variant == kNativeVariant && m_NativeAdUI) nativeShown = m_NativeAdUI->AddNativeAd();
        if (nativePrefab) nativePrefab->SetActive(nativeShown);
        const Placement placement = PlacementOf(variant);
        window->SetLocalPosition({world.x, placement.y, world.z});
        window->SetSize(width, placement.height);
    }
    Show([variant] {
        if (variant == kSquareBannerVariant)
            if (auto* banner = StandaloneFeatures::AdmobAdManager::Instance()) banner->ShowSquareBanner();
    });

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(elapsedMs) / 1000.0);
    engine::Debug::Log("ConfirmationPanel: shown " + std::to_string(elapsedMs) + " ms after start");
    QZ::Count({.counter = "popup", .kingdom = "exit", .phylum = "show", .classs = seconds});
}

// Also runs from Awake, before anything has been shown, and that call is counted as a hide too.
// The stored actions are left in place; Answer is what clears them.
void ConfirmationPanel::HideConfirmationPanel() {
    shown_ = false;
    if (QZSDK_::QZSDKController::instance) {
        const int variant = Variant();
        if (variant == kNativeVariant && m_NativeAdUI) m_NativeAdUI->RemoveNativeAd();
        if (variant == kSquareBannerVariant)
            if (auto* banner = StandaloneFeatures::AdmobAdManager::Instance()) banner->HideSquareBanner();
    }
    Hide();
    QZ::Count({.counter = "popup", .kingdom = "exit", .phylum = "hide"});
}

bool ConfirmationPanel::IsActive() const {
    // shown_ turns false as soon as hiding starts, even while ContentHolder is still active.
    return shown_ && ContentHolder && ContentHolder->activeInHierarchy();
}

// Switches off the content alone; shown_, the actions and the adverts are left as they are.
void ConfirmationPanel::HandleEvent() {
    if (ContentHolder) ContentHolder->SetActive(false);
}

void ConfirmationPanel::EnablePanel(bool state) {
    engine::Debug::Log(std::string("ConfirmationPanel: native panel ") + (state ? "on" : "off"));
    if (!nativePrefab) return;
    if (auto* group = nativePrefab->GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(state ? 1.0f : 0.0f);
        group->blocksRaycasts = !state;
    }
}

}  // namespace Korvel
