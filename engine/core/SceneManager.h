#pragma once
// Scenes registered by name with a builder, loaded and unloaded (additively and asynchronously).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Scene;

enum class LoadMode { Single, Additive };

/// Progress of a scene load or unload. The engine drives it to the end even if no one watches it.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool IsDone() const { return done_; }
    /// False when the scene name was unknown or not loaded; the operation is then done at once.
    bool succeeded() const { return succeeded_; }
    const std::string& sceneName() const { return sceneName_; }
    std::function<void(AsyncOperation&)> completed;

private:
    friend class SceneManager;
    std::string sceneName_;
    bool load_ = true;
    int step_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool succeeded_ = true;
};

class SceneManager {
public:
    /// The scene data: creates the scene's objects and sets their fields. Objects made here wake only
    /// after the builder returns, all wakes before any start.
    using Builder = std::function<void(Scene&)>;

    static void RegisterScene(const std::string& name, Builder builder);
    static void UnregisterScene(const std::string& name);
    static bool IsRegistered(const std::string& name);

    /// Loads at once. Single mode unloads every other scene first (the persistent one stays).
    static Scene* LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    /// Additive asynchronous load: progress over a few frames, then the scene wakes and the operation is done.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadMode mode = LoadMode::Additive);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    /// Unloads the scene at once; false when it is not loaded.
    static bool UnloadScene(const std::string& name);

    static int sceneCount();
    /// Loaded scenes in load order (the persistent scene is not counted).
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    /// The scene of objects kept across scene changes.
    static Scene* PersistentScene();
    /// Raised with each loaded scene once it is active (after its objects woke).
    static Event<Scene&>& sceneLoaded();

    /// Steps pending operations; called once a frame by the engine.
    static void Update();
    static void Reset();

private:
    static Scene* Build(const std::string& name);
};

}  // namespace engine
