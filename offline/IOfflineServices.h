#pragma once
// Input freezing of the scene switcher, which sits above the offline table: the app frame installs the
// implementation (SceneLoader.ToggleInput); while none is installed nothing is frozen.

namespace Korvel {

class IOfflineServices {
public:
    virtual ~IOfflineServices() = default;

    /// false freezes every input and the time scale; true thaws them.
    virtual void ToggleInput(bool on) = 0;

    /// The installed services, or null.
    static IOfflineServices* Get() { return installed_; }
    static void Install(IOfflineServices* services) { installed_ = services; }

private:
    static inline IOfflineServices* installed_ = nullptr;
};

}  // namespace Korvel
