/*
 * Builds the reward window in code, keeps it inactive, and opens it when a reward is handed to
 * Init. InstallSinks gives the watch-ad controller two functions, one fetching the popup from the
 * popup manager and one adding coins to the wallet. Init and Hide are a pair: what Init turns on,
 * slows or attaches, Hide undoes, so the same object can serve the next reward.
 */
#include "app/ui/RewardPopup.h"

#include <string>
#include <utility>

#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "lobby/economy/EconomyController.h"
#include "lobby/shop/PopupManager.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

void CountPopup(const char* what) {
    QZ::Count({.counter = "popup", .kingdom = "reward_popup", .phylum = what});
}

void ShowDim(bool show) {
    if (PopupSystem::PopupManager* popups = PopupSystem::PopupManager::Get()) popups->ShowBackground(show);
}

}  // namespace

int RewardPopup::SpeedMultiplier() {
    return UiBuild::GlowSpeedParameter();
}

RewardPopup* RewardPopup::Build(engine::Transform* parent) {
    using namespace UiBuild;
    engine::GameObject* root = Stretch("RewardPopup", parent);
    root->AddComponent<engine::CanvasGroup>();
    engine::GameObject* window = Box("Window", root, {820, 900});
    Paint(window, kPaper, "ui/round");
    TextAt("Title", window, {740, 110}, {0, 340}, "Reward", 72, kGold, engine::FontStyle::Bold);
    // A slowly turning glow behind the coins; its speed is the animator's "SpeedMultiplier".
    engine::Animator* spin = SpinningGlow("Glow", window, {460, 460}, {0, 60});
    auto* amount = TextAt("RewardAmount", window, {680, 140}, {0, 60}, "0", 110, kInk, engine::FontStyle::Bold);
    TextAt("Coins", window, {680, 70}, {0, -60}, "coins", 44, kInk);
    auto* collect = MakeButton("Collect", window, {440, 130}, {0, -300}, kGreen, "Collect");
    auto* popup = root->AddComponent<RewardPopup>();
    // The handles are filled while the object is still active; it then stays inactive until Init.
    popup->window = window->transform();
    popup->m_Collect = collect;
    popup->m_RewardAmount = amount;
    popup->m_GlowAnimator = spin;
    root->SetActive(false);
    return popup;
}

void RewardPopup::InstallSinks() {
    using StandaloneFeatures::WatchAdsController;
    // Looked up on each call, so the result is null whenever there is no popup manager or it
    // yields no object.
    WatchAdsController::rewardPopupSink = []() -> StandaloneFeatures::IRewardPopup* {
        PopupSystem::PopupManager* popups = PopupSystem::PopupManager::Get();
        engine::GameObject* go = popups ? popups->Popup(PopupSystem::Popup::RewardPopupView) : nullptr;
        return go ? go->GetComponent<RewardPopup>() : nullptr;
    };
    WatchAdsController::creditCoinsSink = [](std::int64_t coins) {
        if (auto* wallet = LOBBY::EconomyController::Instance()) wallet->AddCoins(coins, false);
    };
}

void RewardPopup::Init(std::function<void()> onCollectClick, std::int64_t rewardAmount) {
    CountPopup("show");
    ShowDim(true);
    gameObject()->SetActive(true);
    CommonPanel::Show();
    // At a quarter of normal speed the 8-second turn takes 32 seconds; Hide puts the speed back to
    // 1.
    if (m_GlowAnimator) m_GlowAnimator->SetFloat(SpeedMultiplier(), 0.25f);
    if (m_Collect && onCollectClick) m_Collect->onClick.AddListener(std::move(onCollectClick));
    if (m_RewardAmount) m_RewardAmount->SetText(std::to_string(rewardAmount));
}

void RewardPopup::Hide() {
    CountPopup("hide");
    CommonPanel::Hide();
    ShowDim(false);
    gameObject()->SetActive(false);
    if (m_GlowAnimator) m_GlowAnimator->SetFloat(SpeedMultiplier(), 1);
    // Init adds a listener on each opening, so without this the second reward's Collect would also
    // run the first reward's action.
    if (m_Collect) m_Collect->onClick.RemoveAllListeners();
}

}  // namespace Korvel
