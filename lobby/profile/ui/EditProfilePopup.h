#pragma once
// The rename popup: the avatar in its frame, the player id and the name, saved within the name bounds to the
// backend and the identity cache.

#include "app/ui/CommonPanel.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/profile/PlayerName.h"
#include "lobby/profile/ui/LocalAvatarViews.h"

namespace Profile {

class EditProfilePopup final : public Korvel::CommonPanel {
public:
    /// Raised after a saved rename.
    static inline engine::Event<>& UpdateName = PlayerName::UpdateName;

    /// Opens with the player id, the stored name and the player's looks.
    void ShowPanel();
    /// Saves a trimmed name of 4 to 10 characters and closes; a toast for any other.
    void OnUpdateBtnClick();
    void OnCloseBtnClick();

    // Scene data.
    LocalAvatarViews avatar;
    engine::Handle<engine::InputField> usernameInput;
    engine::Handle<engine::Text> pid;
};

}  // namespace Profile
