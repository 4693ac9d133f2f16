#pragma once
// The listener list of a widget event (a button's onClick, a slider's onValueChanged): an Event under the
// widget names. Listeners run in the order they were added; one may add or remove listeners, or destroy the
// widget that owns the event, while the event runs: removed listeners are skipped, added ones wait for the next
// raise, and once the owner is gone no further listener runs.

#include <utility>

#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class UIEvent : public Event<Args...> {
public:
    using Handler = typename Event<Args...>::Handler;

    UIEvent() = default;
    // A copied (or moved) widget starts with no listeners: they belong to the original.
    UIEvent(const UIEvent&) : Event<Args...>() {}
    UIEvent& operator=(const UIEvent&) { return *this; }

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
