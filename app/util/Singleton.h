#pragma once
// Base of the persistent managers: the first object to wake registers itself and survives scene changes;
// a later duplicate destroys its whole object. The registration reads null once the instance is destroyed.

#include "engine/core/Singleton.h"

namespace Korvel {

template <class T>
class Singleton : public engine::Singleton<T> {
public:
    /// The registered instance, or null; it never creates one.
    static T* Instance() { return engine::Singleton<T>::instance.get(); }
};

}  // namespace Korvel
