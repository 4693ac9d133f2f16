#pragma once
// The app frame's services the offline table waits on or asks for: input freezing (the scene switcher), toasts,
// sound effects and vibration. The app frame installs the implementation that forwards to them; while none is
// installed the table freezes nothing, plays nothing and goes on at once where it would wait for a toast.

#include <functional>
#include <string>

namespace Korvel {

class IOfflineServices {
public:
    virtual ~IOfflineServices() = default;

    virtual void ToggleInput(bool on) = 0;
    /// `done` runs once the toast is in.
    virtual void ShowToast(const std::string& text, bool autoHide, float duration, std::function<void()> done) = 0;
    virtual void PlayAudioClip(const std::string& clip) = 0;
    virtual void Vibrate(int milliseconds) = 0;

    /// The installed services, or null.
    static IOfflineServices* Get() { return installed_; }
    static void Install(IOfflineServices* services) { installed_ = services; }

private:
    static inline IOfflineServices* installed_ = nullptr;
};

}  // namespace Korvel
