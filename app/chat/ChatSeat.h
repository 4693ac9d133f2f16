#pragma once
// A kept reference to a seat's chat interface that reads null once the seat's object is destroyed.

#include "app/chat/IPlayerChat.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace CHAT_SYSTEM {

class ChatSeat {
public:
    ChatSeat() = default;
    ChatSeat(IPlayerChat* seat) : seat_(seat), object_(dynamic_cast<engine::Object*>(seat)), owned_(object_) {}

    IPlayerChat* get() const { return seat_ && (!owned_ || object_) ? seat_ : nullptr; }
    IPlayerChat* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool Is(const IPlayerChat* other) const { return other && get() == other; }

private:
    IPlayerChat* seat_ = nullptr;
    engine::Handle<engine::Object> object_;
    bool owned_ = false;  ///< the seat is a scene object, so its handle decides whether it still lives
};

}  // namespace CHAT_SYSTEM
