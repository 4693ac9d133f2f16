#pragma once
// The profile tab: the player's name and id (with copy), the avatar in its frame and the last five results.

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/profile/ui/LocalAvatarViews.h"

namespace Profile {

class PayerInfoProfile final : public engine::Behaviour {
public:
    /// Name, avatar and frame, the last five results and the player id.
    void StartIt();
    void SetUsername();
    void UpdateAvatarAndFrame() { avatar.UpdateAvatarAndFrame(); }
    /// The local record, or the backend's copy when it has five parts (which then replaces the local one).
    void LastFiveMatchResult();
    /// The shown player id to the clipboard, with a toast.
    void CopyText();
    /// The identity cache's player id to the clipboard.
    void CopyPid();
    /// Closes the profile popup and opens the rename popup.
    void OnEditBtnClick();

    // Scene data.
    LocalAvatarViews avatar;
    engine::Handle<engine::Text> playerName, pid;
    /// One picture per status word: "....", "Win", "Drop", "Lost".
    std::array<std::string, 4> stars;
    std::array<engine::Handle<engine::Image>, 5> starImgs;
    std::array<engine::Handle<engine::Text>, 5> results;
};

}  // namespace Profile
