#pragma once
// A scene object: a name and tag, an active flag, a transform, components and children (owned).

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    /// A new active object under `parent`, or a root of the scene being built (else the active scene).
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    static GameObject* Create(const std::string& name, GameObject* parent) {
        return Create(name, parent ? parent->transform() : nullptr);
    }

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    /// Attaches a new component. On an active object of a running scene it wakes (and is enabled) at once;
    /// in a scene being built it wakes when the scene is activated, after its fields are set.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        if constexpr (std::is_copy_constructible_v<T>) {
            SetCloner(*raw, [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            });
        }
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        return out;
    }
    /// Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !building()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the method of this name on every component that registered one. Returns whether any did.
    bool SendMessage(const std::string& method, const std::string& argument = {});

    /// First active object of this name in the loaded scenes (a path "A/B" walks down from a root).
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class Object;
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Behaviour;

    GameObject(std::string name, Scene* scene);
    GameObject(const GameObject& other);  // shell copy used by Instantiate

    static void SetCloner(Component& c, Component::Cloner cloner) { c.cloner_ = cloner; }
    /// Copies the object tree without its components (but with transforms), pairing originals and copies.
    static GameObject* CloneShells(const GameObject& source,
                                   std::vector<std::pair<const GameObject*, GameObject*>>& pairs);
    void Attach(std::unique_ptr<Component> component);
    bool building() const;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !building()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    /// Recomputes active-in-hierarchy for this subtree and runs the wake, enable and disable hooks.
    void RefreshActive();
    bool ParentActive() const;
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<GameObject> Detach();

    std::string tag_ = "Untagged";
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

// Component lookups forward to the object.
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

template <class T>
T* Object::Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    const GameObject* source = original->gameObject();
    int index = 0;
    for (auto& c : source->components()) {
        if (c.get() == original) break;
        ++index;
    }
    GameObject* copy = Instantiate(source, parent, worldPositionStays);
    if (!copy || index >= static_cast<int>(copy->components().size())) return nullptr;
    return dynamic_cast<T*>(copy->components()[index].get());
}

}  // namespace engine
