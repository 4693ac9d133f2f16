#pragma once
// A reference to an interface that reads null once the scene object or component implementing it is destroyed.
// An implementation that is no scene object (a test double, a plain service) is held as a plain pointer.

#include <cstddef>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* target) : target_(target), owner_(dynamic_cast<Object*>(target)), tracked_(owner_) {}

    I* get() const { return tracked_ && !owner_ ? nullptr : target_; }
    I* operator->() const { return get(); }
    I& operator*() const { return *get(); }
    operator I*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    I* target_ = nullptr;
    Handle<Object> owner_;
    bool tracked_ = false;
};

}  // namespace engine
