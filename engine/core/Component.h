#pragma once
// A part attached to a scene object. Lookups reach the object's other components, its children and parents.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// A method callable by name through SendMessage and Invoke.
    using Method = std::function<void(const std::string& argument)>;
    void RegisterMethod(const std::string& name, Method method);
    bool CallMethod(const std::string& name, const std::string& argument);

protected:
    Component() = default;
    // Copies made by Instantiate keep settings only; attachment and lifecycle start afresh.
    Component(const Component& other) : Object(other), methods_() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Object;
    friend class Behaviour;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Lifecycle plumbing; Behaviour forwards these to its hooks.
    virtual void EngineAwake() {}
    virtual void EngineActivate() {}
    virtual void EngineDeactivate() {}
    virtual void EngineDestroy() {}

    GameObject* gameObject_ = nullptr;
    Cloner cloner_ = nullptr;
    bool awoken_ = false;
    std::unordered_map<std::string, Method> methods_;
};

}  // namespace engine
