// The emote operations of the table's screen controller.

#include "offline/table/KorvelUIManager.h"

namespace Korvel {

void KorvelUIManager::SetEmojiButton(bool) {}

void KorvelUIManager::HideEmojiPanel() {}

void KorvelUIManager::ShowEmotion(int, const std::string&, bool) {}

}  // namespace Korvel
