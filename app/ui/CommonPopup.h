#pragma once
// A one-button message popup that survives scene changes. Its button does not close it: the caller's callback
// does when it wants; a tap outside the window may close it.

#include <functional>
#include <string>

#include "app/ui/CommonPanel.h"
#include "engine/core/Instance.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"

namespace Korvel {

class CommonPopup final : public CommonPanel {
public:
    static inline engine::SceneInstance<CommonPopup> instance;
    static CommonPopup* Instance() { return instance.get(); }

    void Show(const std::string& title, const std::string& message, const std::string& buttonText,
              std::function<void()> buttonCallBack, bool shouldCloseOnClickOutside);
    void Hide();

    engine::Handle<engine::GraphicRaycaster> m_GraphicsRayCaster;
    engine::Handle<engine::Text> m_Title, m_Message, m_ButtonText;
    engine::Handle<engine::Button> m_PrimaryButton;
    engine::Handle<engine::EventTrigger> m_EventTrigger;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel
