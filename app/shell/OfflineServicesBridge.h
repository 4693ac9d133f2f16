#pragma once
// Hands the offline table the app frame's services: input freezing, the app-wide toast, sound effects by clip
// name and vibration. Installed while its object lives.

#include <string>

#include "app/ui/CustomAudioClip.h"
#include "engine/core/Behaviour.h"
#include "offline/IOfflineServices.h"

namespace Korvel {

class OfflineServicesBridge final : public engine::Behaviour, public IOfflineServices {
public:
    void ToggleInput(bool on) override;
    void ShowToast(const std::string& text, bool autoHide, float duration, std::function<void()> done) override;
    /// "CALL_<bid>" is the spoken bid; other names are the holders' clips, else the clip book's.
    void PlayAudioClip(const std::string& clip) override;
    void Vibrate(int milliseconds) override;

    /// The clip and volume a name plays; no clip for an unknown name.
    static CustomAudioClip ClipByName(const std::string& name);

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel
