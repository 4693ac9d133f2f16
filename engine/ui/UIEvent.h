#pragma once
// The listener list of a widget event (a button's onClick, a slider's onValueChanged). Listeners run in the
// order they were added; one may add or remove listeners, or destroy the widget that owns the event, while
// the event runs: removed listeners are skipped, added ones wait for the next raise, and once the owner is
// gone no further listener runs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Handler = std::function<void(Args...)>;

    UIEvent() = default;
    ~UIEvent() { state_->alive = false; }
    // A copied widget starts with no listeners: they belong to the original.
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    Subscription AddListener(Handler handler) {
        if (!handler) return {};
        const Subscription token{state_->nextId++};
        state_->entries.push_back({token.id, std::move(handler)});
        return token;
    }
    void RemoveListener(Subscription token) {
        for (auto& e : state_->entries)
            if (e.id == token.id) e.id = 0;
        Compact(*state_);
    }
    void RemoveAllListeners() {
        for (auto& e : state_->entries) e.id = 0;
        Compact(*state_);
    }
    /// Drops every listener, then adds this one.
    Subscription ReplaceListener(Handler handler) {
        RemoveAllListeners();
        return AddListener(std::move(handler));
    }

    void Invoke(Args... args) {
        const std::shared_ptr<State> state = state_;  // outlives this event if a listener destroys its owner
        const std::size_t count = state->entries.size();
        ++state->raising;
        for (std::size_t i = 0; i < count && i < state->entries.size() && state->alive; ++i) {
            if (state->entries[i].id == 0) continue;
            auto fn = state->entries[i].fn;
            fn(args...);
        }
        --state->raising;
        Compact(*state);
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : state_->entries) n += e.id != 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    // The names of Event<>, for code written against either.
    Subscription Add(Handler handler) { return AddListener(std::move(handler)); }
    void Remove(Subscription token) { RemoveListener(token); }
    void Clear() { RemoveAllListeners(); }
    void Raise(Args... args) { Invoke(args...); }

private:
    struct Entry {
        std::uint64_t id;
        Handler fn;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        int raising = 0;
        bool alive = true;
    };
    static void Compact(State& s) {
        if (s.raising == 0) std::erase_if(s.entries, [](const Entry& e) { return e.id == 0; });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
