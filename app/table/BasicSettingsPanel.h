#pragma once
// The settings panel that slides in over a table: the version line with the player id, the music and vibration
// switches, and main menu, restart, rules, achievements, privacy policy, about and copy-player-id. Restart and
// rules go to the handlers the scene gives, falling back to the scene flow and the panel's own rules cards.

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/routine/Routine.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Korvel {

class CommonPanel;
class ToggleSlider;

class BasicSettingsPanel final : public engine::Behaviour {
public:
    static constexpr const char* kDefaultPolicyURL = "https://korvel.example/privacy";
    static constexpr const char* kDefaultAboutURL = "https://korvel.example/about";

    /// The first panel that wakes.
    static inline engine::SceneInstance<BasicSettingsPanel> instance;
    /// Raised at every opening; the table's particle effects stop on it.
    static inline engine::Event<> action;

    /// The whole panel over `parent` (a 1080 x 1920 canvas), inactive, its scene-bound buttons wired.
    static BasicSettingsPanel* Build(engine::Transform* parent);

    void LoadSettingsPanel();
    void HideSettingsPanel();
    /// Closes the panel once it is shown and TapToHideDelay seconds of game time have passed since it opened.
    void OnBlackBackgroundClicked();
    /// The end of the slide-out: deactivates the panel.
    void HandleEvent();
    /// The player id to the clipboard, with a toast saying so.
    void CopyText();
    void OpenPrivacyPolicy();
    void OpenAbout();

    // The native-ad slot (nothing calls these yet).
    void SetAdPanel();
    void EnablePanel(bool on);
    void ShowNativeAd(bool loaded) {}
    void CountTime() {}
    engine::Routine Delay(std::function<void()> after, float seconds);
    engine::Routine Counter(int seconds, std::function<void()> callback);

    /// "Version: 1.0.0 (pid)".
    static std::string VersionLine();

    engine::Handle<engine::Text> buildText;
    engine::Handle<engine::Button> RestartButton, MainMenuButton, RulesButton, CrossButton, AchievementButton;
    engine::Handle<ToggleSlider> SoundToggle, VibrationToggle;
    /// The rules cards shown when no rules handler is given.
    engine::Handle<CommonPanel> RulesPanel, RulesPanelMini, RulesPanelPlus;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::GameObject> nativePrefab;
    std::string m_PolicyURL = kDefaultPolicyURL;
    std::string m_AboutURL = kDefaultAboutURL;
    float TapToHideDelay = 0.5f;
    double showingTimeStamp = 0;
    bool shown = false;
    engine::DateTime settingTime;

    /// The table's restart (a confirmation first); empty: restarts through the scene flow at once.
    std::function<void()> onRestart;
    /// The table's rules card of the mode; empty: the panel's own rules cards.
    std::function<void()> onRules;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnMainMenu();
    void OnRestart();
    void OnRules();
    void OnCross();
    void OnAchievement();
    void WireButton(const engine::Handle<engine::Button>& button, void (BasicSettingsPanel::*method)());
};

}  // namespace Korvel
