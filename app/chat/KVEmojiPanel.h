#pragma once
// The offline table's emote panel: an open button, a panel that slides up with a scrolling list of emotes and
// quick-chat texts, a close button, and overlays over the items that need the network while the device is offline.

#include <string>
#include <vector>

#include "app/chat/EmojiPanel.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace Korvel {

class KVEmojiPanel : public CHAT_SYSTEM::EmojiPanel {
public:
    static inline engine::SceneInstance<KVEmojiPanel> instance;
    static constexpr float kScrollSeconds = 0.35f;
    static constexpr const char* kNoInternetText = "No Internet ! To use this you need Internet Connection...";

    engine::Handle<engine::Transform> m_Panel;  ///< carries a CommonPanel
    std::vector<engine::Handle<engine::GameObject>> m_InternetPanelOverlay;
    engine::Handle<engine::Button> m_BtnShow;
    engine::Handle<engine::Button> m_BtnHide;
    engine::Handle<engine::ScrollRect> m_TextEmoScroll;

    void Show() override;
    void Hide() override;
    void SetOverlays(bool state);
    void OnInternetStateChange(bool connected);
    void OnOverlayClick();
    void ShortcutButtonEvent(const std::string& buttonName);

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// Whether the connectivity checker reports a network; true when there is no checker to ask.
    static bool Connected();

    engine::Subscription internet_;
};

}  // namespace Korvel
