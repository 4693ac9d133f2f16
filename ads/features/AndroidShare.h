#pragma once
// The lobby's share, fan-group and sibling-app buttons. Each press is counted; a share press is also an analytics
// event, and opens the share sheet (or, off the phone, the app's store link) once per frame at most.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

namespace StandaloneFeatures {

class AndroidShare final : public engine::Behaviour {
public:
    void OnAndroidShareButtonClicked();
    void JoinFacebook();
    void DownLoadTessil();

    /// Scene values; empty ones take the app's settings when the component wakes (the store link: the app's own
    /// store page).
    std::string m_Message, m_AppUrl, m_FBGrpUrl, m_TessilUrl;
    bool shareProcessRunning = false;
    /// Whether the app runs as on the phone, where the system share sheet is asked for; elsewhere the store link
    /// opens.
    bool onAndroid = true;

private:
    void Awake() override;
    engine::Routine ShareText();
};

}  // namespace StandaloneFeatures
