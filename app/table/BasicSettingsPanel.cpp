/*
 * Runs the settings drawer from opening to closing. Opening brings the switches in line with the
 * stored settings, triggers the slide-in and notes the time; closing triggers the slide-out, whose
 * end event calls HandleEvent to deactivate the object. The shown flag and the opening time
 * together decide whether a tap on the backdrop may close it. Restart and rules try the scene's
 * own handler first and fall back on the current game mode.
 */
#include "app/table/BasicSettingsPanel.h"

#include <cstdlib>
#include <utility>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "app/shell/SceneLoader.h"
#include "app/table/ToggleSlider.h"
#include "app/ui/CommonPanel.h"
#include "app/ui/GlobalSettings.h"
#include "app/ui/ToastNotification.h"
#include "cardgame/kit/GameManager.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/achievements/AchievementManager.h"
#include "platform/device/Device.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

std::string ModeName() {
    return GameModeName(SceneLoader::CurrentGameMode);
}

void CountButton(const std::string& kingdom) {
    QZ::Count({.counter = "button", .kingdom = kingdom, .classs = "settings", .family = ModeName()});
}

// An empty card handle is skipped, so the rules button then only closes the drawer.
void ShowCard(const engine::Handle<CommonPanel>& card) {
    if (card) card->Show();
}

}  // namespace

std::string BasicSettingsPanel::VersionLine() {
    return "Version: " + platform::Device::AppVersion() + " (" + VerdoCache::Pid() + ")";
}

void BasicSettingsPanel::Awake() {
    instance.Claim(this);
    // The slide-out clip ends with an event of this name, and this string is how the animator
    // reaches the method. Renaming one without the other would leave the panel active after it has
    // slid away.
    RegisterMethod("HandleEvent", [this](const std::string&) { HandleEvent(); });
}

void BasicSettingsPanel::Start() {
    WireButton(MainMenuButton, &BasicSettingsPanel::OnMainMenu);
    WireButton(RestartButton, &BasicSettingsPanel::OnRestart);
    WireButton(RulesButton, &BasicSettingsPanel::OnRules);
    WireButton(CrossButton, &BasicSettingsPanel::OnCross);
    WireButton(AchievementButton, &BasicSettingsPanel::OnAchievement);
    // The listeners hand no value to the settings, so each switch has to start out agreeing with
    // the stored state. LoadSettingsPanel sees to that at every opening.
    if (SoundToggle) SoundToggle->AddEventListener([] { GlobalSettings::instance().ToggleMusic(); });
    if (VibrationToggle) VibrationToggle->AddEventListener([] { GlobalSettings::instance().ToggleVibration(); });
    if (buildText) buildText->SetText(VersionLine());
}

void BasicSettingsPanel::OnDestroy() {
    for (auto* button : {MainMenuButton.get(), RulesButton.get(), RestartButton.get(), CrossButton.get()})
        if (button) button->onClick.RemoveAllListeners();
    for (auto* toggle : {SoundToggle.get(), VibrationToggle.get()})
        if (toggle) toggle->AddEventListener([] {});
    instance.Release(this);
}

void BasicSettingsPanel::WireButton(const engine::Handle<engine::Button>& button,
                                    void (BasicSettingsPanel::*method)()) {
    if (!button) return;
    // The listener keeps a handle instead of the bare pointer, so a click that arrives after the
    // panel is destroyed does nothing.
    engine::Handle<BasicSettingsPanel> self = this;
    button->onClick.AddListener([self, method] {
        if (self) (self.get()->*method)();
    });
}

void BasicSettingsPanel::LoadSettingsPanel() {
    settingTime = engine::DateTime::Now();
    QZ::Count({.counter = "button", .kingdom = "settings", .family = ModeName()});

    // HandleEvent leaves the object inactive after each close, so it is activated here before the
    // animator is given its trigger.
    gameObject()->SetActive(true);
    const GlobalSettingsData& settings = *GlobalSettings::instance().globalSettingsData;
    if (SoundToggle) SoundToggle->SetValue(settings.MusicOn);
    if (VibrationToggle) VibrationToggle->SetValue(settings.VibrationOn);

    if (anim) {
        anim->ResetTrigger("Backward");  // a close asked for while the panel was away must not undo this opening
        anim->SetTrigger("Forward");
    }
    showingTimeStamp = engine::Time::time();
    shown = true;

    // Stays 0 when there is no scene loader, and the popup count below then carries "0".
    std::int64_t sinceStart = 0;
    if (SceneLoader* loader = SceneLoader::instance.get())
        sinceStart = engine::MillisecondsBetween(loader->initTime, settingTime);
    // Keeps only the part below a full second: 12345 ms gives "345". In C++ the remainder has the
    // sign of the dividend, so llabs turns the -250 of -1250 ms into "250".
    const std::string t = std::to_string(std::llabs(sinceStart % 1000));
    engine::Debug::Log("___time : open setting " + t);
    QZ::Count({.counter = "popup", .kingdom = "setting", .phylum = "show", .classs = t});

    // Raised last, so listeners find the panel active and shown already true.
    action.Raise();
}

// Only starts the slide-out; the object stays active until the clip's end event. Resetting
// "Forward" drops an opening trigger that is still pending, and clearing shown at once makes
// further backdrop taps do nothing while the drawer moves.
void BasicSettingsPanel::HideSettingsPanel() {
    if (anim) {
        anim->ResetTrigger("Forward");
        anim->SetTrigger("Backward");
    }
    shown = false;
    QZ::Count({.counter = "popup", .kingdom = "setting", .phylum = "hide"});
}

void BasicSettingsPanel::OnBlackBackgroundClicked() {
    // The comparison is strict. With the default delay of 0.5, a panel opened at 10.0 ignores a
    // tap at 10.5 and closes on one at 10.6.
    if (shown && engine::Time::time() - showingTimeStamp > TapToHideDelay) HideSettingsPanel();
}

void BasicSettingsPanel::HandleEvent() {
    gameObject()->SetActive(false);
}

void BasicSettingsPanel::CopyText() {
    const std::string pid = VerdoCache::Pid();
    platform::Device::SetClipboardText(pid);
    if (ToastNotification* toast = ToastNotification::instance.get()) toast->Show("Copied \n" + pid, true, 2);
}

void BasicSettingsPanel::OpenPrivacyPolicy() {
    QZ::Count({.counter = "button", .kingdom = "privacy_policy"});
    platform::Device::OpenUrl(m_PolicyURL);
    HideSettingsPanel();
}

void BasicSettingsPanel::OpenAbout() {
    QZ::Count({.counter = "button", .kingdom = "open_about"});
    platform::Device::OpenUrl(m_AboutURL);
    HideSettingsPanel();
}

void BasicSettingsPanel::SetAdPanel() {
    if (nativePrefab) nativePrefab->SetActive(true);
}

// Changes only the slot's alpha and touch blocking, not its active state, so a slot that
// SetAdPanel has not activated yet stays unseen even when on is true.
void BasicSettingsPanel::EnablePanel(bool on) {
    engine::Debug::Log(std::string("__newNativeUi enable panel ") + (on ? "True" : "False"));
    auto* group = nativePrefab ? nativePrefab->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) return;
    group->SetAlpha(on ? 1 : 0);
    // A hidden slot lets touches through to the buttons under it.
    group->blocksRaycasts = on;
}

engine::Routine BasicSettingsPanel::Delay(std::function<void()> after, float seconds) {
    return engine::WaitThenCall(seconds, std::move(after));
}

// The callback is taken by value so that the coroutine holds its own copy across the wait; a
// reference could dangle by the time it resumes.
engine::Routine BasicSettingsPanel::Counter(int seconds, std::function<void()> callback) {
    co_await engine::WaitForSeconds(seconds);
    engine::Debug::Log("Counter:: callback called");
    if (callback) callback();
}

void BasicSettingsPanel::OnMainMenu() {
    CountButton("mainmenu_button");
    if (SceneLoader* loader = SceneLoader::instance.get())
        loader->LoadGameScene("lobby_scene", engine::ScreenOrientation::Portrait);
}

void BasicSettingsPanel::OnRestart() {
    CountButton("restart_button");
    if (onRestart) {
        onRestart();
        return;
    }
    // Without a scene handler, only CLASSIC with a live game manager restarts in place. Both
    // conditions share one test, so CLASSIC without a manager reloads the scene like the other
    // modes.
    ZUNDRA_KIT::GameManager* manager = ZUNDRA_KIT::GameManager::instance.get();
    if (SceneLoader::CurrentGameMode == GameMode::CLASSIC && manager)
        manager->Restart();
    else if (SceneLoader* loader = SceneLoader::instance.get())
        loader->ReloadCurrentGameScene();
}

void BasicSettingsPanel::OnRules() {
    CountButton("rules_button");
    if (onRules) {
        onRules();
    } else {
        switch (SceneLoader::CurrentGameMode) {
            case GameMode::CLASSIC:
            case GameMode::LUCKY_ROUND:
                ShowCard(RulesPanel);
                break;
            case GameMode::MINI:
                ShowCard(RulesPanelMini);
                break;
            case GameMode::PLUS:
                ShowCard(RulesPanelPlus);
                break;
            default:
                break;  // the online tables have no rules card
        }
    }
    // Reached from both branches, so the drawer closes even in a mode that has no card to show.
    HideSettingsPanel();
}

void BasicSettingsPanel::OnCross() {
    CountButton("cross");
    HideSettingsPanel();
}

void BasicSettingsPanel::OnAchievement() {
    QZ::Count({.counter = "popup", .count = 0, .kingdom = "achievement", .phylum = "in-game"});
    if (LOBBY::AchievementManager* manager = LOBBY::AchievementManager::instance.get()) {
        // Set before the call, so the check runs with the flag already true.
        manager->canShowPopup = true;
        manager->CheckAndShowToast(nullptr);
    }
    HideSettingsPanel();
    CountButton("achievement");
    // The hub and its analytics member can each be absent; either case skips just this event, as
    // the panel is already closing by now.
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    if (auto* analytics = hub ? hub->AnalyticsManager.get() : nullptr) analytics->LogEvent("achievement_button_click");
}

}  // namespace Korvel
