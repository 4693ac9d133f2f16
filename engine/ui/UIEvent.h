#pragma once
// The listener list of a widget event (a button's onClick, a slider's onValueChanged).

#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class UIEvent : public Event<Args...> {
public:
    using typename Event<Args...>::Handler;

    Subscription AddListener(Handler handler) { return this->Add(std::move(handler)); }
    void RemoveListener(Subscription token) { this->Remove(token); }
    void RemoveAllListeners() { this->Clear(); }
    /// Drops every listener, then adds this one.
    Subscription ReplaceListener(Handler handler) {
        this->Clear();
        return this->Add(std::move(handler));
    }
    void Invoke(Args... args) { this->Raise(args...); }
};

}  // namespace engine
