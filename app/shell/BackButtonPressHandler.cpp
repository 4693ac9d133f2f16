/*
 * Turns the Back key into a question that suits the loaded scene. Update first closes a question
 * that is already open; otherwise it searches the loaded scenes and asks about leaving the app in
 * the lobby, or about returning to the main menu at a table. The lobby route also tries an
 * interstitial ad, and a table can replace its question with a one-time CustomAction. Answers are
 * counted in telemetry before the app quits or a scene loads.
 */
#include "app/shell/BackButtonPressHandler.h"

#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "app/shell/AppQuit.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/storage/Log.h"
#include "offline/KorvelGameController.h"
#include "offline/TV_MatchData.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

const char* ModeName() {
    return GameModeName(SceneLoader::CurrentGameMode);
}

}  // namespace

void BackButtonPressHandler::Update() {
    // GetKeyDown fires on the press alone, so holding the key does not open and close the question
    // in turn.
    if (disableBack || !engine::Input::GetKeyDown(engine::KeyCode::Back)) return;
    // Whether this press opens or closes a question follows the window itself, so answers and custom actions
    // cannot put the key out of step.
    ConfirmationPanel* panel = ConfirmationPanel::instance.get();
    backButtonToggle = !(panel && panel->IsActive());
    if (!backButtonToggle) {
        // The panel cannot be null here: the toggle is false only when a panel exists and is
        // active.
        panel->HideConfirmationPanel();
        return;
    }
    // The first scene that matches either mark decides, and later ones are not looked at. With
    // none matching, the press does nothing.
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
        // The search is case-sensitive and finds the word anywhere in the name, so "main_lobby"
        // matches and "Lobby" does not.
        if (name.find("lobby") != std::string::npos) {
            ShowExitAd();
            // Asked whether or not an ad was shown, because ShowExitAd can return early.
            ShowExitPrompt();
            return;
        }
        if (name.find(SceneLoader::kTableMark) != std::string::npos) {
            ShowLobbyPrompt();
            return;
        }
    }
}

void BackButtonPressHandler::ShowExitAd() {
    ++buttonClick;
    if (!QZSDK_::QZSDKController::instance) return;
    StandaloneFeatures::AdManager* ads =
        StandaloneFeatures::SAFManager::instance ? StandaloneFeatures::SAFManager::instance->AdManager.get() : nullptr;
    if (!ads) return;
    if (ads->IsInterstitialReady()) {
        // Input stays off while the ad is up and comes back in the callback given to
        // ShowInterstitialAdForced; without that callback the app would stay deaf to touches.
        SceneLoader::ToggleInput(false);
        QZ::Count({.counter = "ads", .kingdom = "complete", .family = "interstitial", .genus = kExitPlacement});
        ads->ShowInterstitialAdForced(kExitPlacement, [] { SceneLoader::ToggleInput(true); });
    } else {
        SceneLoader::ToggleInput(true);
        QZ::Count({.counter = "ads", .kingdom = "failed", .family = "interstitial", .genus = kExitPlacement});
        // Requests an ad for a later press; this one goes on without waiting.
        ads->LoadInterstitialAd();
    }
}

void BackButtonPressHandler::ShowExitPrompt() {
    ConfirmationPanel* panel = ConfirmationPanel::instance.get();
    if (!panel) return;
    panel->ShowConfirmationPanel(
        "Exit game?",
        [] {
            if (auto* notifications = QZ::LocalNotificationController::Instance())
                notifications->CheckForNotificationTrigger(false);
            // Counted before QuitApp, which asks the frame loop to stop.
            QZ::Count({.counter = "button", .kingdom = "exit_btn", .classs = "yes", .family = "LOBBY"});
            QuitApp();
        },
        [this] {
            QZ::Count({.counter = "button", .kingdom = "exit_btn", .classs = "no", .family = "LOBBY"});
            // Update set the toggle to true for this press, so a "No" turns it back to false.
            backButtonToggle = !backButtonToggle;
        },
        "Yes", "No", "CONFIRM", true);
}

void BackButtonPressHandler::ShowLobbyPrompt() {
    engine::Debug::Log("Back Pressed");
    ConfirmationPanel* panel = ConfirmationPanel::instance.get();
    // A custom action takes the place of the question, even when a panel exists. With neither an
    // action nor a panel, the press ends here.
    if (CustomAction || !panel) {
        if (auto action = std::move(CustomAction)) {
            // Cleared before the call, so the action runs once and may install a successor that is
            // not wiped afterwards.
            CustomAction = nullptr;
            action();
        }
        return;
    }
    panel->ShowConfirmationPanel(
        "Go to Main Menu?",
        [] {
            auto* notifications = QZ::LocalNotificationController::Instance();
            // Looked up when the player answers, not when the question opens, as the controller
            // may have gone in between.
            const auto* controller = KorvelGameController::intance.get();
            // The resume reminder needs a CLASSIC match with a game id; the achievement reminder
            // below is cancelled in every mode.
            if (notifications && SceneLoader::CurrentGameMode == GameMode::CLASSIC && controller &&
                !controller->GetGameID().empty())
                notifications->CreateLocalNotification(QZ::LocalNotifType::GameResumeNotif);
            if (notifications) notifications->CancelLocalNotification(QZ::LocalNotifType::AchievementNotif);
            QZ::Count({.counter = "button", .kingdom = "exit_btn", .classs = "yes", .family = ModeName()});
            // Without a loader the "yes" is still counted, but no scene changes.
            if (!SceneLoader::instance) return;
            if (RIZUVO::TV_MatchData::Watching())  // a watched match goes back to the live-match lobby
                SceneLoader::instance->LoadGameScene(RIZUVO::TV_MatchData::TVSceneName);
            else
                SceneLoader::instance->LoadMainMenu(false);
        },
        [this] {
            backButtonToggle = !backButtonToggle;
            QZ::Count({.counter = "button", .kingdom = "exit_btn", .classs = "no", .family = ModeName()});
        },
        "Yes", "No", "CONFIRM", true);
}

}  // namespace Korvel
