#pragma once
// The profile and rename popups found in the popup registry, as the top bar and the profile tab open them.

#include "lobby/profile/IProfilePopups.h"

namespace Profile {

class ProfilePopups final : public IProfilePopups {
public:
    bool OpenProfile(std::function<void()> profileTab, std::function<void()> close) override;
    bool OpenRename() override { return Rename(); }

    /// Closes the profile popup and opens the rename popup; false, with nothing changed, when the registry lacks
    /// either popup.
    static bool Rename();
    /// Installs the one instance for the run.
    static void InstallShared();
};

}  // namespace Profile
