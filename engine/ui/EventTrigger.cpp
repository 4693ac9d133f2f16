/*
 * Runs the listeners of the first entry matching an event's kind, and copes with listeners that
 * clear or destroy the trigger meanwhile.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Handle.h"

namespace engine {

Subscription EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> listener) {
    for (auto& e : triggers)
        if (e.eventID == type) return e.callback.AddListener(std::move(listener));
    triggers.push_back(Entry{type, {}});
    return triggers.back().callback.AddListener(std::move(listener));
}

void EventTrigger::Clear() {
    if (running_ > 0) {
        clearPending_ = true;
        // Only listeners go now: the entry being invoked must stay until the outermost Run ends.
        for (auto& e : triggers) e.callback.RemoveAllListeners();
        return;
    }
    triggers.clear();
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& data) {
    const Handle<EventTrigger> self(this);  // a listener may destroy this trigger
    ++running_;
    for (auto& e : triggers) {
        if (e.eventID != type) continue;
        e.callback.Invoke(data);
        // A listener may have added an entry, which invalidates deque iterators, so the loop must
        // not advance.
        break;
    }
    if (!self) return;
    if (--running_ == 0 && clearPending_) {
        clearPending_ = false;
        triggers.clear();
    }
}

}  // namespace engine
