#pragma once
// A behaviour of which one lives at a time: the first publishes itself in `instance` when it wakes and
// survives scene changes; a later one destroys its whole object. `instance` reads null once it is destroyed.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {

template <class T>
class Singleton : public Behaviour {
public:
    static inline Handle<T> instance;

protected:
    /// Call first from the derived Awake; false when this object was a duplicate and is being destroyed.
    bool ClaimInstance(bool persistent = true) {
        if (instance && instance.get() != this) {
            Object::Destroy(gameObject());
            return false;
        }
        instance = static_cast<T*>(this);
        if (persistent) Object::DontDestroyOnLoad(gameObject());
        return true;
    }
    void Awake() override { ClaimInstance(); }
};

}  // namespace engine
