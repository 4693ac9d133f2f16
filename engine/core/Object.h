#pragma once
// Base of everything in a scene: a name, an identity, and a lifetime that handles observe.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

/// Shared between an object and its handles; `alive` drops to false when the object is destroyed.
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    virtual ~Object();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t GetInstanceID() const { return id_; }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

    /// Destroys at the end of the frame (or after `delay` seconds of scaled time).
    static void Destroy(Object* object, float delay = 0);
    /// Destroys now: lifecycle hooks run and handles read null before this returns.
    static void DestroyImmediate(Object* object);
    /// Moves the object's root to the scene that survives every scene change.
    static void DontDestroyOnLoad(Object* object);

    /// Deep copy of a template object tree with its components, placed under `parent`
    /// (or in the active scene). Handles between parts of the copied tree point into the copy.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    template <class T>
    static T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);

protected:
    Object();
    explicit Object(std::string name);
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

private:
    friend class GameObject;
    friend class Engine;
    std::string name_;
    std::uint64_t id_;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
