/*
 * Connects the lobby's settings buttons to their actions. Start finds the settings panel, attaches
 * the listeners and hands the promotion views to the promotion manager if one exists; OnDestroy
 * takes the listeners off again. The privacy and about buttons share OpenAndClose, which counts
 * the tap, opens the page and hides the panel.
 */
#include "app/table/LobbySettings.h"

#include "ads/features/CrossPromotionManager.h"
#include "ads/features/RateUs.h"
#include "ads/features/SAFManager.h"
#include "ads/features/SAFPopUp.h"
#include "app/shell/SceneLoader.h"
#include "app/table/BasicSettingsPanel.h"
#include "engine/core/GameObject.h"
#include "platform/device/Device.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

void LobbySettings::Start() {
    if (m_UpdateButton) m_UpdateButton->SetInteractable(false);
    // The panel is looked up by position, so it has to remain the first child. The type is written
    // in full because the member of the same name hides it here.
    if (transform()->childCount() > 0)
        BasicSettingsPanel = transform()->GetChild(0)->GetComponent<::Korvel::BasicSettingsPanel>();

    engine::Handle<LobbySettings> self = this;
    // Buttons that are not set are skipped. The handle is tested at each tap, so a tap after this
    // object is gone does nothing.
    auto wire = [self](const engine::Handle<engine::Button>& button, void (LobbySettings::*method)()) {
        if (!button) return;
        button->onClick.AddListener([self, method] {
            if (self) (self.get()->*method)();
        });
    };
    wire(m_PrivacyButton, &LobbySettings::OpenPrivacy);
    wire(m_AboutButton, &LobbySettings::OpenAbout);
    wire(m_UpdateButton, &LobbySettings::OpenUpdate);
    wire(m_RateButton, &LobbySettings::OpenRate);
    wire(multiplierScene, &LobbySettings::StartMultiplierScene);

    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    if (auto* promo = hub ? hub->CrosspromoManager.get() : nullptr) promo->ShowPromo(PromoAd.get(), PromoPop.get());
}

// Removes every listener on these buttons, including those added by other code.
void LobbySettings::OnDestroy() {
    for (auto* button :
         {m_PrivacyButton.get(), m_AboutButton.get(), m_UpdateButton.get(), m_RateButton.get(), multiplierScene.get()})
        if (button) button->onClick.RemoveAllListeners();
}

void LobbySettings::Show() {
    if (anim) anim->SetTrigger("show");
}

void LobbySettings::Hide() {
    if (anim) anim->SetTrigger("hide");
}

void LobbySettings::StartMultiplierScene() {
    if (SceneLoader* loader = SceneLoader::instance.get())
        loader->LoadGameScene("korvel_game_scene", engine::ScreenOrientation::Portrait);
}

// The tap is counted before the browser opens. The panel is optional, and without one the page
// still opens.
void LobbySettings::OpenAndClose(const std::string& kingdom, const std::string& url) {
    QZ::Count({.counter = "button", .kingdom = kingdom});
    platform::Device::OpenUrl(url);
    if (BasicSettingsPanel) BasicSettingsPanel->HideSettingsPanel();
}

void LobbySettings::OpenPrivacy() {
    OpenAndClose("privacy_policy", m_PolicyURL);
}

void LobbySettings::OpenAbout() {
    OpenAndClose("open_about", m_AboutURL);
}

// Unlike the privacy and about actions, this neither counts the tap nor closes the panel.
void LobbySettings::OpenUpdate() {
    platform::Device::OpenUrl(m_UpdateURL);
}

void LobbySettings::OpenRate() {
    if (StandaloneFeatures::RateUs* rate = StandaloneFeatures::RateUs::instance.get()) rate->OpenRateUSWindow();
}

}  // namespace Korvel
