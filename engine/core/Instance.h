#pragma once
// How a class publishes its one live object.
//
// SceneInstance<T>: the static `instance` of a scene component. The first that wakes claims it and keeps it
// while it lives; a later one leaves it (first-wins: a duplicate never steals the slot from a live object that
// others already hold, and scenes unload their objects at once, so a reloaded scene's object finds it empty).
// A refused Claim is logged: two live objects of one scene component are a scene-data mistake. A persistent
// manager whose copy in a reloaded scene leaves at once uses TryClaim, which refuses quietly.
// It reads null once its holder is destroyed; Release clears it only for its holder.
//
// LazyInstance<T>: a process-wide object made on first use and dropped by Reset (a test, a new session).
// T befriends LazyInstance<T> when its constructor is private.

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/storage/Log.h"

namespace engine {

template <class T>
class SceneInstance : public Handle<T> {
public:
    using Handle<T>::Handle;
    using Handle<T>::operator=;

    /// Publishes `self` unless another live object holds the slot; true when `self` holds it now.
    bool Claim(T* self) {
        if (TryClaim(self)) return true;
        Debug::LogWarning("A second instance woke on " + NameOf(self) + " while " + NameOf(this->get()) +
                          " holds it; the first stays published");
        return false;
    }
    /// Claim without the log, for an object that leaves when refused.
    bool TryClaim(T* self) {
        if (!*this) Handle<T>::operator=(self);
        return this->get() == self;
    }
    /// Clears the slot when `self` holds it (from OnDestroy).
    void Release(const T* self) {
        if (this->get() == self) this->Reset();
    }

private:
    static std::string NameOf(const T* object) {
        if constexpr (requires { object->gameObject()->name(); })
            return "\"" + object->gameObject()->name() + "\"";
        else
            return "\"" + object->name() + "\"";
    }
};

template <class T>
class LazyInstance {
public:
    static T& Get() {
        auto& slot = Slot();
        if (!slot) slot.reset(new T());
        return *slot;
    }
    /// The object if it was made, without making it.
    static T* Peek() { return Slot().get(); }
    static void Reset() { Slot().reset(); }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace engine
