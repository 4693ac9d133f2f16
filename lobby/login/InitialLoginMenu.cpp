/*
 * Shows and hides the login panel and wires its buttons, testing each widget handle before use so
 * that an unassigned widget is simply passed over.
 */
#include "lobby/login/InitialLoginMenu.h"

namespace IdentityAndSocial {

void InitialLoginMenu::Show() {
    if (m_Panel) m_Panel->SetActive(true);
}

void InitialLoginMenu::Hide() {
    // After this the buttons do nothing, so AddButtonListeners has to be called again when the
    // panel is shown another time.
    if (m_LoginWithFacebookButton) m_LoginWithFacebookButton->onClick.RemoveAllListeners();
    if (m_GuestButton) m_GuestButton->onClick.RemoveAllListeners();
    if (m_Panel) m_Panel->SetActive(false);
}

void InitialLoginMenu::AddButtonListeners(std::function<void()> onLoginButtonClicked,
                                          std::function<void()> onGuestButtonClicked) {
    if (m_LoginWithFacebookButton) m_LoginWithFacebookButton->onClick.ReplaceListener(std::move(onLoginButtonClicked));
    if (m_GuestButton) m_GuestButton->onClick.ReplaceListener(std::move(onGuestButtonClicked));
}

void InitialLoginMenu::SetErrorMessage(const std::string& errorMessage) {
    if (m_ErrorText) m_ErrorText->SetText(errorMessage);
}

}  // namespace IdentityAndSocial
