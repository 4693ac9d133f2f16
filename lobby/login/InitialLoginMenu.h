#pragma once
// The first-run login panel: a social sign-in button, a guest button and an error line. Its opener gives the two
// buttons their actions; hiding the panel takes them away again.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace IdentityAndSocial {

class InitialLoginMenu final : public engine::Behaviour {
public:
    void Show();
    void Hide();
    /// Replaces the listeners of the two buttons.
    void AddButtonListeners(std::function<void()> onLoginButtonClicked, std::function<void()> onGuestButtonClicked);
    void SetErrorMessage(const std::string& errorMessage);

    engine::Handle<engine::Button> m_LoginWithFacebookButton;
    engine::Handle<engine::Button> m_GuestButton;
    engine::Handle<engine::Text> m_ErrorText;
    engine::Handle<engine::GameObject> m_Panel;
};

}  // namespace IdentityAndSocial
