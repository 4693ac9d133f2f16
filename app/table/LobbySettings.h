#pragma once
// The lobby's wrapper round the settings panel (its first child): privacy policy, about, rating, the cross
// promotion views, a store button that stays off, and the button that opens the offline table.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace StandaloneFeatures {
class SAFCrossPromoAd;
class SAFPopUp;
}  // namespace StandaloneFeatures

namespace Korvel {

class BasicSettingsPanel;

class LobbySettings final : public engine::Behaviour {
public:
    /// Where the never-interactive update button would lead: the store listing of another app of the maker.
    static constexpr const char* kDefaultUpdateURL = "https://korvel.example/apps";

    /// Fire the triggers "show" and "hide" of the wrapper's own animator.
    void Show();
    void Hide();
    /// Opens the offline table.
    void StartMultiplierScene();

    engine::Handle<engine::Button> m_PrivacyButton, m_AboutButton, m_UpdateButton, m_RateButton, multiplierScene;
    std::string m_PolicyURL = "https://korvel.example/privacy";
    std::string m_AboutURL = "https://korvel.example/about";
    std::string m_UpdateURL = kDefaultUpdateURL;
    engine::Handle<StandaloneFeatures::SAFCrossPromoAd> PromoAd;
    engine::Handle<StandaloneFeatures::SAFPopUp> PromoPop;
    engine::Handle<::Korvel::BasicSettingsPanel> BasicSettingsPanel;
    engine::Handle<engine::Animator> anim;

private:
    void Start() override;
    void OnDestroy() override;

    void OpenPrivacy();
    void OpenAbout();
    void OpenUpdate();
    void OpenRate();
    /// Opens `url` in the browser and closes the panel.
    void OpenAndClose(const std::string& kingdom, const std::string& url);
};

}  // namespace Korvel
