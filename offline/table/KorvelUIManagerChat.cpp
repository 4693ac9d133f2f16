// The emote operations of the table's screen controller.

#include <vector>

#include "app/chat/ChatManager.h"
#include "app/chat/KVEmojiPanel.h"
#include "engine/storage/Log.h"
#include "offline/KorvelPlayer.h"
#include "offline/table/KorvelUIManager.h"

namespace Korvel {

void KorvelUIManager::AssignChatSeats() {
    CHAT_SYSTEM::ChatManager* chat = CHAT_SYSTEM::ChatManager::instance.get();
    if (!chat) return;
    if (chat->ChatPlayers().empty()) {
        std::vector<CHAT_SYSTEM::IPlayerChat*> seats;
        for (int s = 0; s < 4; ++s)
            if (KorvelPlayer* p = PlayerAt(s)) seats.push_back(p);
        if (seats.size() < 4) return;  // the seat pool has not made the seats yet
        chat->AssignPlayersToChat(seats);
    }
    if (!chat->ClientPlayer)
        if (KorvelPlayer* client = Client()) chat->AssignClientPlayer(client);
}

void KorvelUIManager::SetEmojiButton(bool on) {
    if (on) AssignChatSeats();
    if (EmojiPanel) EmojiPanel->gameObject()->SetActive(on);
}

void KorvelUIManager::HideEmojiPanel() {
    if (EmojiPanel) EmojiPanel->HidePanel();
}

void KorvelUIManager::ShowEmotion(int seat, const std::string& emotion, bool immediate) {
    CHAT_SYSTEM::ChatManager* chat = CHAT_SYSTEM::ChatManager::instance.get();
    KorvelPlayer* sender = PlayerAt(seat);
    if (!chat || !sender) return;
    const auto tag = CHAT_SYSTEM::EmotionFromName(emotion);
    if (!tag) {
        engine::Debug::LogWarning("No emotion named '" + emotion + "'");
        return;
    }
    AssignChatSeats();
    // The deal engine's feed after tricks and the pair is left to chance and moves the seat's mood; the emote of an
    // opponent kept waiting by the player shows at once and leaves the mood alone.
    chat->ShowEmotionByTag(sender, *tag, false, immediate, !immediate);
}

}  // namespace Korvel
