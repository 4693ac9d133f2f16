/*
 * Pairs a raw pointer with a shared life flag, so a reference can tell that its target is gone
 * without touching the target's memory. Typed reads go through GetObject, which tests the flag at
 * each use. Copy construction is defined out of line, where an active clone can note the new
 * handle and point it into the copy later.
 */
#pragma once
// A non-owning reference to a scene object or component that reads null once its target is destroyed.

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

class HandleBase {
public:
    // object_ may dangle by now, but life_ keeps the flag itself in memory, so the test stays
    // valid.
    Object* GetObject() const { return object_ && life_ && life_->alive ? object_ : nullptr; }
    explicit operator bool() const { return GetObject() != nullptr; }
    void Reset() {
        object_ = nullptr;
        life_.reset();
    }

protected:
    HandleBase() = default;
    explicit HandleBase(Object* o) : object_(o), life_(o ? o->life() : nullptr) {}
    HandleBase(const HandleBase& other);
    HandleBase& operator=(const HandleBase& other);
    // A moved-from handle keeps object_ but loses life_, so it reads null.
    HandleBase(HandleBase&&) noexcept = default;
    HandleBase& operator=(HandleBase&&) noexcept = default;
    ~HandleBase() = default;

private:
    friend class CloneContext;
    Object* object_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : HandleBase(target) {}
    // A source whose target has died passes null here, so the new handle starts empty.
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : HandleBase(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    Handle& operator=(T* target) {
        *this = Handle(target);
        return *this;
    }
    // Two handles whose different targets have both died compare equal, since each reads null.
    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
    std::size_t operator()(const engine::Handle<T>& h) const { return std::hash<T*>()(h.get()); }
};
