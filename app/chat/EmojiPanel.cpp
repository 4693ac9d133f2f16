/*
 * Opens and closes the emote picker and routes its picks to the chat manager. ShowPanel and
 * HidePanel keep isShown and call the virtual Show and Hide, which subclasses replace; calling
 * those two directly leaves isShown as it was.
 */
#include "app/chat/EmojiPanel.h"

#include "app/chat/ChatManager.h"
#include "engine/core/GameObject.h"

namespace CHAT_SYSTEM {

void EmojiPanel::AssignPlayer(IPlayerChat* player) {
    AssociatedPlayer = player;
    // The listeners hold a handle, not `this`, so a pick after the panel is gone does nothing.
    engine::Handle<EmojiPanel> self = this;
    for (const auto& item : m_ChatElements) {
        if (!item) continue;
        item->AssignListener([self](const std::string& name) {
            if (!self) return;
            if (ChatManager* manager = ChatManager::instance.get())
                manager->ShowEmotionByName(self->AssociatedPlayer.get(), name, true, true);
            // Closes the picker even when there is no chat manager to show the pick.
            self->HidePanel();
        });
    }
}

void EmojiPanel::ShowPanel() {
    if (isShown) {
        HidePanel();
        return;
    }
    isShown = true;
    Show();
}

void EmojiPanel::HidePanel() {
    isShown = false;
    Hide();
}

void EmojiPanel::Show() {
    gameObject()->SetActive(true);
}

void EmojiPanel::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace CHAT_SYSTEM
