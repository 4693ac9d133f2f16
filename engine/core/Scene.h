#pragma once
// A loaded scene: a name and the root objects it owns.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    /// True once the scene's objects have woken; objects made while building wait for it.
    bool isLoaded() const { return activated_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    std::size_t rootCount() const { return roots_.size(); }

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;
    friend class Object;
    friend class Transform;

    void Activate();
    void DestroyAll();

    std::string name_;
    int handle_;
    bool activated_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
