/*
 * Runs one seat's emote shows and picks elements by name or by mood. ShowEmote looks the element
 * up, marks the view busy and hands the show to the element, whose end callback frees the view
 * again. GetEmotions only returns a name, which a caller can pass on to ShowEmote.
 */
#include "app/chat/ChatVisual.h"

#include "app/util/GameRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"

namespace CHAT_SYSTEM {

ChatElement* ChatVisual::Find(const std::string& name) const {
    for (const auto& element : AllChatElements)
        if (element && element->Name == name) return element.get();
    return nullptr;
}

bool ChatVisual::ShowEmote(const std::string& name, std::function<void()> callback) {
    if (!AllowMultiple && IsSequenceRunning) return false;
    ChatElement* element = Find(name);
    if (!element) {
        engine::Debug::LogError("Chat Element with name '" + name + "' not found !");
        return false;
    }
    // Set before ShowElement, so that an end callback run at once would still leave the flag
    // false.
    IsSequenceRunning = true;
    element->transform()->SetAsLastSibling();
    engine::Handle<ChatVisual> self = this;
    element->ShowElement([self, callback = std::move(callback)] {
        // The flag drops before the caller's callback runs, so that callback can start the next
        // emote.
        if (self) self->IsSequenceRunning = false;
        if (callback) callback();
    });
    return true;
}

std::string ChatVisual::GetEmotions(EmotionIDs tag) const {
    std::vector<const ChatElement*> tagged;
    for (const auto& element : AllChatElements)
        if (element && element->EmotionTag == tag) tagged.push_back(element.get());
    if (tagged.empty()) {
        engine::Debug::LogError(std::string("Element with emotion tag ") + EmotionName(tag) + " not found !");
        return {};
    }
    // Relies on Range leaving out its upper bound: with 3 tagged elements the index must be 0, 1
    // or 2.
    return tagged[Korvel::GameRandom::Range(0, static_cast<int>(tagged.size()))]->Name;
}

}  // namespace CHAT_SYSTEM
