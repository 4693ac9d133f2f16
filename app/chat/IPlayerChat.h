#pragma once
// What the emote system asks of a table seat.

#include "app/chat/EmotionValues.h"

namespace CHAT_SYSTEM {

class ChatVisual;

class IPlayerChat {
public:
    virtual ~IPlayerChat() = default;
    /// True for the device's player.
    virtual bool IsClientPlayer() const = 0;
    /// The seat's emote view above its avatar; may be null.
    virtual ChatVisual* GetChatVisual() const = 0;
    virtual EmotionValues GetEmotions() const = 0;
    virtual void SetEmotions(const EmotionValues& values) = 0;
};

}  // namespace CHAT_SYSTEM
