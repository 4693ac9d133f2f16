#pragma once
// A self-creating persistent controller: `Instance()` makes the object on first use; a duplicate that wakes
// later destroys itself at the end of the frame. The registration reads null once the instance is destroyed.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Log.h"

namespace Korvel {

template <class T>
class AbstractController : public engine::Behaviour {
public:
    static T* Instance() {
        if (!instance_) {
            auto* object = engine::GameObject::Create(TypeName());
            T* created = object->AddComponent<T>();
            if (instance_.get() != created) Register(created);  // woken already when the scene is running
            engine::Object::DontDestroyOnLoad(object);
        }
        return instance_.get();
    }

    virtual void Initialize() {}

    virtual void Reset() {
        engine::Debug::Log("Controller reset " + TypeName());
        if (T* current = instance_.get()) {
            current->CancelInvoke();
            current->StopAllRoutines();
            engine::Object::Destroy(current->gameObject());
        }
        instance_.Reset();
    }

    /// Destroys `obj` once the current frame has ended.
    engine::Routine DestroyInNextFrame(engine::Handle<engine::Object> obj) {
        co_await engine::EndOfFrame();
        if (obj) engine::Object::Destroy(obj.get());
    }

    void Runner() {}

protected:
    virtual void OnAwake() {
        if (instance_ && instance_.get() != this) {
            // Gone at the end of this frame: it may be waking inside AddComponent, which must not see it freed.
            engine::Object::Destroy(gameObject());
            return;
        }
        Register(static_cast<T*>(this));
        engine::Object::DontDestroyOnLoad(gameObject());
    }
    virtual void OnDestroyed() {
        engine::Debug::Log("Controller Destroy : " + TypeName());
        if (instance_.get() == this) instance_.Reset();
    }

    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                    std::free);
        std::string full = status == 0 && name ? name.get() : typeid(T).name();
        const auto colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }

private:
    void Awake() override { OnAwake(); }
    void OnDestroy() override { OnDestroyed(); }

    static void Register(T* controller) {
        instance_ = controller;
        controller->Initialize();
    }

    static inline engine::Handle<T> instance_;
};

}  // namespace Korvel
