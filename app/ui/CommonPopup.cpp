/*
 * Fills and opens the app-wide message popup, and clears it again on closing. Show activates the
 * object, starts the panel animation, then sets texts and listeners; Hide undoes this and drops
 * the listeners, so each opening starts without the last caller's callback.
 */
#include "app/ui/CommonPopup.h"

#include "engine/core/GameObject.h"

namespace Korvel {

void CommonPopup::Awake() {
    if (instance.TryClaim(this))
        DontDestroyOnLoad(gameObject());
    else
        Destroy(gameObject());
    // Leaves the popup inactive until the first Show.
    Hide();
}

void CommonPopup::OnDestroy() {
    instance.Release(this);
}

void CommonPopup::Show(const std::string& title, const std::string& message, const std::string& buttonText,
                       std::function<void()> buttonCallBack, bool shouldCloseOnClickOutside) {
    gameObject()->SetActive(true);
    // The qualified name picks the base class's animation, which this class's own Show hides.
    CommonPanel::Show();
    if (m_GraphicsRayCaster) m_GraphicsRayCaster->SetEnabled(true);
    if (m_Title) m_Title->SetText(title);
    if (m_Message) m_Message->SetText(message);
    if (m_ButtonText) m_ButtonText->SetText(buttonText);
    // Listeners are added, not replaced: Show relies on Hide having run since the previous
    // opening. An empty callback adds none.
    if (m_PrimaryButton && buttonCallBack) m_PrimaryButton->onClick.AddListener(std::move(buttonCallBack));
    if (shouldCloseOnClickOutside && m_EventTrigger)
        m_EventTrigger->AddListener(engine::EventTriggerType::PointerUp, [this](engine::PointerEventData&) { Hide(); });
}

void CommonPopup::Hide() {
    gameObject()->SetActive(false);
    CommonPanel::Hide();
    if (m_EventTrigger) m_EventTrigger->Clear();
    if (m_GraphicsRayCaster) m_GraphicsRayCaster->SetEnabled(false);
    if (m_PrimaryButton) m_PrimaryButton->onClick.RemoveAllListeners();
}

}  // namespace Korvel
