#pragma once
// Input freezing of the scene switcher and the back key switch, which sit above the offline table: the app frame
// installs the implementation (SceneLoader.ToggleInput, BackButtonPressHandler.disableBack); while none is
// installed nothing is frozen or switched.

namespace Korvel {

class IOfflineServices {
public:
    virtual ~IOfflineServices() = default;

    /// false freezes every input and the time scale; true thaws them.
    virtual void ToggleInput(bool on) = 0;
    /// false switches the back key off while a question that must be answered is open; true on again.
    virtual void SetBackKey(bool on) {}

    /// The installed services, or null.
    static IOfflineServices* Get() { return installed_; }
    static void Install(IOfflineServices* services) { installed_ = services; }

private:
    static inline IOfflineServices* installed_ = nullptr;
};

}  // namespace Korvel
