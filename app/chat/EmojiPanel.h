#pragma once
// The player's emote picker: a pick shows the item at the player's seat and closes the picker.

#include <vector>

#include "app/chat/ChatElement.h"
#include "app/chat/ChatSeat.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace CHAT_SYSTEM {

class EmojiPanel : public engine::Behaviour {
public:
    std::vector<engine::Handle<ChatElement>> m_ChatElements;
    ChatSeat AssociatedPlayer;
    bool isShown = false;

    /// Keeps the seat and wires every item to send its emote from that seat.
    void AssignPlayer(IPlayerChat* player);
    /// Shown panels hide, hidden ones show (the emote button).
    void ShowPanel();
    void HidePanel();

    /// Activate or deactivate the panel's object.
    virtual void Show();
    virtual void Hide();
};

}  // namespace CHAT_SYSTEM
