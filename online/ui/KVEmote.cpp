/*
 * Binds each filled slot of the list to OnEmotePressed together with its index, so a press on the
 * third button sends "2".
 */
#include "online/ui/KVEmote.h"

#include <string>

#include "app/chat/KVEmojiPanel.h"
#include "engine/core/Bind.h"
#include "online/match/KorvelGameControllerMP.h"

namespace KorvelMP {

void KVEmote::Start() {
    AddEmoteBtnlistener();
}

void KVEmote::AddEmoteBtnlistener() {
    for (std::size_t i = 0; i < emoteBtns.size(); ++i) {
        if (!emoteBtns[i]) continue;
        // Clearing first means a repeated call cannot make one press send the emote twice.
        emoteBtns[i]->onClick.RemoveAllListeners();
        emoteBtns[i]->onClick.AddListener(engine::Bind(this, &KVEmote::OnEmotePressed, static_cast<int>(i)));
    }
}

void KVEmote::OnEmotePressed(int number) {
    KorvelGameControllerMP::Get().SendEmoteAckMsg(std::to_string(number));
    if (auto* panel = Korvel::KVEmojiPanel::instance.get()) panel->HidePanel();
}

}  // namespace KorvelMP
