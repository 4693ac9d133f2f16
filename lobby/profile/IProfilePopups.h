#pragma once
// The profile and rename popups as the lobby's top bar opens them; the popups sit above the lobby and install
// the implementation. While none is installed nothing opens.

#include <functional>

namespace Profile {

class IProfilePopups {
public:
    virtual ~IProfilePopups() = default;

    /// Opens the profile popup with the opener's profile-tab and close actions; false when the popup registry
    /// holds no profile popup.
    virtual bool OpenProfile(std::function<void()> profileTab, std::function<void()> close) = 0;
    /// Closes the profile popup and opens the rename popup; false when the registry lacks either.
    virtual bool OpenRename() = 0;

    /// The installed popups, or null.
    static IProfilePopups* Get() { return installed_; }
    static void Install(IProfilePopups* popups) { installed_ = popups; }

private:
    static inline IProfilePopups* installed_ = nullptr;
};

}  // namespace Profile
