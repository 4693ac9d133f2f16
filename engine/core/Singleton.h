#pragma once
// A persistent manager of which one lives at a time: the first publishes itself in `instance` when it wakes
// (first-wins, as every SceneInstance) and survives scene changes; a later one destroys its whole object.
// `instance` reads null once it is destroyed.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instance.h"

namespace engine {

template <class T>
class Singleton : public Behaviour {
public:
    static inline SceneInstance<T> instance;

protected:
    /// Call first from the derived Awake; false when this object was a duplicate and is being destroyed.
    bool ClaimInstance(bool persistent = true) {
        if (!instance.TryClaim(static_cast<T*>(this))) {
            Object::Destroy(gameObject());
            return false;
        }
        if (persistent) Object::DontDestroyOnLoad(gameObject());
        return true;
    }
    void Awake() override { ClaimInstance(); }
};

}  // namespace engine
