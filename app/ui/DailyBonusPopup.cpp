/*
 * Runs the daily bonus popup from opening to closing. Init fills in the reward, picks the collect
 * or timer view and binds the caller's functions; SwitchToTimerPanel changes the view while the
 * popup stays open, UpdateTimer feeds the countdown, and Hide closes and unbinds.
 */
#include "app/ui/DailyBonusPopup.h"

#include "app/ui/UiBuild.h"
#include "lobby/shop/PopupManager.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

void Background(bool show) {
    if (auto* popups = PopupSystem::PopupManager::Get()) popups->ShowBackground(show);
}

}  // namespace

int DailyBonusPopup::SpeedMultiplier() {
    return UiBuild::GlowSpeedParameter();
}

void DailyBonusPopup::Init(std::function<void()> onCollectClick, std::function<void()> close, std::int64_t rewardAmount,
                           bool showCollect) {
    Background(true);
    gameObject()->SetActive(true);
    // The amount is written as plain digits without grouping: 12500 reads "12500".
    if (m_RewardAmount) m_RewardAmount->SetText(std::to_string(rewardAmount));
    Show();
    // The message is chosen here alone; a later switch to the timer panel keeps the text of this
    // opening.
    if (m_Message) m_Message->SetText(showCollect ? COLLECT_BONUS : COLLECTED_BONUS);
    EnableCollect(showCollect);
    if (m_GlowAnimator) m_GlowAnimator->SetFloat(SpeedMultiplier(), 0.25f);
    // One action each, however often the popup opens: one tap on collect credits the reward once.
    if (m_Collect) {
        m_Collect->onClick.RemoveAllListeners();
        if (onCollectClick) m_Collect->onClick.AddListener(std::move(onCollectClick));
    }
    if (m_Close) {
        m_Close->onClick.RemoveAllListeners();
        if (close) m_Close->onClick.AddListener(std::move(close));
    }
    QZ::Count(
        {.counter = "popup", .kingdom = "daily_bonus", .phylum = "show", .classs = showCollect ? "True" : "False"});
}

// Collect panel and timer panel are exact opposites, and the close button goes with the timer.
// Listeners are untouched, so the close action bound in Init works as soon as its button appears.
void DailyBonusPopup::EnableCollect(bool showCollect) {
    if (m_CollectPanel) m_CollectPanel->SetActive(showCollect);
    if (m_TimerPanel) m_TimerPanel->SetActive(!showCollect);
    if (m_Close) m_Close->gameObject()->SetActive(!showCollect);
}

void DailyBonusPopup::UpdateTimer(const std::string& time) {
    if (m_Timer) m_Timer->SetText(time);
}

void DailyBonusPopup::Hide() {
    // The qualified call is needed: a plain Hide() here would call this method again without end.
    CommonPanel::Hide();
    Background(false);
    // The object goes inactive right after the fade is started, so the popup disappears at once.
    // The next Show kills what is left of that fade.
    gameObject()->SetActive(false);
    if (m_GlowAnimator) m_GlowAnimator->SetFloat(SpeedMultiplier(), 1);
    if (m_Collect) m_Collect->onClick.RemoveAllListeners();
    if (m_Close) m_Close->onClick.RemoveAllListeners();
    QZ::Count({.counter = "popup", .kingdom = "daily_bonus", .phylum = "hide"});
}

}  // namespace Korvel
