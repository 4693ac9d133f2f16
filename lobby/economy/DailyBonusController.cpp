/*
 * Keeps the daily bonus state and drives its popup from login to the next bonus. SetDailyBonusData
 * builds the state, and each load of the lobby scene applies the switch again and reopens the
 * popup if the bonus is still to be shown. Collecting credits the wallet and moves the popup to
 * its timer panel, where Countdown updates the text every second and closes the popup at the end.
 * The popup and the lobby are reached through the services, which may be unset.
 */
#include "lobby/economy/DailyBonusController.h"

#include "app/util/Utils.h"
#include "engine/core/Bind.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Log.h"
#include "lobby/economy/EconomyController.h"
#include "telemetry/stats/CounterRow.h"

namespace LOBBY {

void DailyBonusController::OnEnable() {
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Add(
        [self = engine::Handle<DailyBonusController>(this)](engine::Scene& scene) {
            if (self) self->OnSceneLoaded(scene.name());
        });
}

void DailyBonusController::OnDisable() {
    engine::SceneManager::sceneLoaded().Remove(sceneLoaded_);
    sceneLoaded_ = {};
}

void DailyBonusController::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != "lobby_scene" || !m_DailyBonusData) return;
    EnableDB(m_DailyBonusData->IsEnabled());
    if (m_DailyBonusData->ShowDailyBonus()) ShowDailyBonusPopup(true);
}

IDailyBonusPopup* DailyBonusController::Popup() {
    // Found on first use and kept: the popup lives as long as the boot scene.
    if (!m_DailyBonusPopup && services.dailyBonusPopup) m_DailyBonusPopup = services.dailyBonusPopup();
    return m_DailyBonusPopup;
}

std::int64_t DailyBonusController::SetDailyBonusData(const platform::json::Tree& dailyBonusData, bool showDailyBonus) {
    m_DailyBonusData.emplace(dailyBonusData, showDailyBonus);
    // Does nothing while the lobby is off screen; OnSceneLoaded makes the next attempt when the
    // lobby loads.
    if (showDailyBonus) ShowDailyBonusPopup(true);
    return m_DailyBonusData->RewardAmount();
}

void DailyBonusController::EnableDB(bool dailyBonusEnabled) {
    // The switch can arrive before the login data, so a state is created to hold it.
    if (!m_DailyBonusData) m_DailyBonusData.emplace(dailyBonusEnabled);
    m_DailyBonusData->SetEnable(dailyBonusEnabled);
    // Off the lobby just the state changes, and the next lobby load passes it on.
    if (LobbyOnScreen() && services.enableLobbyDailyBonus) services.enableLobbyDailyBonus(dailyBonusEnabled);
}

void DailyBonusController::ShowDailyBonusPopup(bool showCollect) {
    if (!LobbyOnScreen() || !m_DailyBonusData) return;
    IDailyBonusPopup* popup = Popup();
    if (!popup) return;
    // Refreshed before ShowTimer, because the countdown works from this remaining time.
    m_DailyBonusData->CalculateRemainingTime();
    popup->Init(engine::Bind(this, &DailyBonusController::CollectReward),
                engine::Bind(this, &DailyBonusController::Close), m_DailyBonusData->RewardAmount(), showCollect);
    if (!showCollect) ShowTimer();
    engine::Debug::Log("Remaining time for daily bonus : " + std::to_string(m_DailyBonusData->RemainingSeconds()));
}

void DailyBonusController::CollectReward() {
    if (!m_DailyBonusData) return;
    QZ::Count({.counter = "button", .kingdom = "collect", .phylum = "daily_bonus"});
    // The wallet announces the credit, and the top bar re-reads it.
    if (EconomyController* wallet = EconomyController::Instance())
        wallet->AddCoins(m_DailyBonusData->RewardAmount(), false);
    ShowTimer();
    m_DailyBonusData->RewardCollected();
}

void DailyBonusController::ShowTimer() {
    if (IDailyBonusPopup* popup = Popup()) popup->SwitchToTimerPanel();
    // One countdown at a time: a new opening replaces the running one.
    if (m_TimerCoroutine) StopRoutine(m_TimerCoroutine);
    m_TimerCoroutine = StartRoutine(Countdown());
}

bool DailyBonusController::CountdownRunning() const {
    return m_TimerCoroutine && engine::RoutineScheduler::Main().IsRunning(m_TimerCoroutine);
}

engine::Routine DailyBonusController::Countdown() {
    for (;;) {
        const std::int64_t left = m_DailyBonusData->ReduceTimeBy1s();
        if (IDailyBonusPopup* popup = Popup()) popup->UpdateTimer(Korvel::Utils::FormatTwoTime(left, false));
        co_await engine::WaitForSeconds(1);
        // The test is for below zero, so a remaining time of exactly 0 goes round the loop once
        // more before the popup closes.
        if (m_DailyBonusData->RemainingSeconds() < 0) {
            // Cleared before Close, which would otherwise stop the very routine that is calling
            // it.
            m_TimerCoroutine = {};
            Close();
            co_return;
        }
    }
}

void DailyBonusController::Close() {
    if (IDailyBonusPopup* popup = Popup()) popup->Hide();
    // Hiding the popup also ends the countdown, so no timer goes on updating a closed popup.
    if (m_TimerCoroutine) StopRoutine(m_TimerCoroutine);
    m_TimerCoroutine = {};
}

}  // namespace LOBBY
