/*
 * Fills the popup's widgets from one call's arguments, activates the object, and routes its two
 * buttons back to Hide and LinkButtonPress.
 */
#include "ads/features/SAFPopUp.h"

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "ads/features/StoreLinks.h"
#include "engine/core/GameObject.h"

namespace StandaloneFeatures {

void SAFPopUp::Show(const std::string& _logo, const std::string& _title, const std::string& _message,
                    const std::string& _url, bool _cancelable, std::function<void()> _showCallBack,
                    std::function<void()> _hideCallback) {
    gameObject()->SetActive(true);
    if (m_Title) m_Title->SetText(_title);
    if (m_Message) m_Message->SetText(_message);
    if (m_Logo) m_Logo->sprite = _logo;
    if (m_CancelableButton) {
        m_CancelableButton->gameObject()->SetActive(_cancelable);
        // The popup is reused, so old listeners go first; otherwise a second Show would leave the
        // first caller's hide callback attached and one press would run both.
        m_CancelableButton->onClick.RemoveAllListeners();
        m_CancelableButton->onClick.AddListener([this, hide = std::move(_hideCallback)] { Hide(hide); });
    }
    if (m_LinkButton) {
        m_LinkButton->onClick.RemoveAllListeners();
        m_LinkButton->onClick.AddListener([this] { LinkButtonPress(); });
    }
    // The link listener reads this member when pressed, so the button follows the address of the
    // latest Show.
    appUrl = _url;
    if (_showCallBack) _showCallBack();
}

void SAFPopUp::Hide(const std::function<void()>& _callBack) {
    gameObject()->SetActive(false);
    if (_callBack) _callBack();
}

void SAFPopUp::LinkButtonPress() {
    // Without a hub or its analytics only the event is skipped; the link is still tried.
    if (SAFManager* hub = SAFManager::instance.get(); hub && hub->AnalyticsManager)
        hub->AnalyticsManager->LogEvent("promo_btn_click");
    // The kit's popups link to store pages only.
    StoreLinks::Open(appUrl);
}

}  // namespace StandaloneFeatures
