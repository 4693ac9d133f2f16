#pragma once
// Switches on a native banner panel of the lobby or the table when the backend's native-ad experiments say so.
// The panels' own content (a native-ad view) is scene data.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/CanvasGroup.h"

namespace StandaloneFeatures {

class NBannerAdController final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<NBannerAdController> instance;

    /// Does nothing; kept for the scenes that name it.
    void ShowNativeBanner(bool nativeLoaded) {}
    void SetNewNativeCanvasState(bool state) {}

    std::vector<engine::Handle<engine::GameObject>> bannerList;
    engine::Handle<engine::CanvasGroup> nativeCanvasGroup;
    std::string sceneName;  ///< "lobby" or "ingame"
    int index = 0;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void SwitchPanelOn();
};

}  // namespace StandaloneFeatures
