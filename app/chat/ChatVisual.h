#pragma once
// A seat's emote view above its avatar: every emote and text the seat can show, one element each, and by
// default one on show at a time.

#include <functional>
#include <string>
#include <vector>

#include "app/chat/ChatElement.h"
#include "app/chat/EmotionValues.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace CHAT_SYSTEM {

class ChatVisual : public engine::Behaviour {
public:
    std::vector<engine::Handle<ChatElement>> AllChatElements;
    bool AllowMultiple = false;
    bool IsSequenceRunning = false;

    /// Shows the element of that name on top of the others; `callback` runs when its show ends. False, and the
    /// callback never runs, when another element is on show (unless AllowMultiple) or the name is unknown.
    bool ShowEmote(const std::string& name, std::function<void()> callback);
    /// The name of an element with that tag, picked evenly; empty (and logged) when none has it.
    std::string GetEmotions(EmotionIDs tag) const;
    ChatElement* Find(const std::string& name) const;
};

}  // namespace CHAT_SYSTEM
