/*
 * Keeps the table of scene builders, the loaded scenes and a queue of asynchronous operations. A
 * load runs the builder into a new scene, wakes it and then raises sceneLoaded, whether it is done
 * at once or from Update. Unloading takes the scene off the list before its objects are destroyed.
 * The persistent scene is held apart, so it does not show up in counts, lookups by name or
 * unloads.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Log.h"

namespace engine {

namespace detail {
// Set by Build to the scene whose builder is running, and put back afterwards.
extern Scene* buildingScene;
}

namespace {

struct State {
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    // First in, first out; Update advances only the front one.
    std::deque<std::shared_ptr<AsyncOperation>> operations;
    // Starts at 1 because the persistent scene takes handle 0.
    int nextHandle = 1;
};

State& state() {
    static State s;
    return s;
}

std::map<std::string, SceneManager::Builder>& registry() {
    static std::map<std::string, SceneManager::Builder> r;
    return r;
}

}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    registry()[name] = std::move(builder);
}
void SceneManager::UnregisterScene(const std::string& name) {
    registry().erase(name);
}
Event<Scene&>& SceneManager::sceneLoaded() {
    static Event<Scene&> loaded;
    return loaded;
}

bool SceneManager::IsRegistered(const std::string& name) {
    return registry().count(name) != 0;
}

Scene* SceneManager::Build(const std::string& name) {
    auto it = registry().find(name);
    if (it == registry().end()) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto& s = state();
    // The scene is listed before its builder runs, so the builder can already find it by name or
    // as the active scene.
    s.loaded.push_back(std::make_unique<Scene>(name, s.nextHandle++));
    Scene* scene = s.loaded.back().get();
    if (!s.active) s.active = scene;
    // A builder may load another scene; restoring the earlier value lets the outer build go on in
    // its own scene.
    Scene* previous = detail::buildingScene;
    detail::buildingScene = scene;
    try {
        // Runs a copy, so a builder that registers its own name anew or unregisters it does not
        // destroy the function being run.
        auto builder = it->second;
        builder(*scene);
    } catch (const std::exception& e) {
        // The scene stays loaded with whatever was built before the exception, and the caller
        // still gets it.
        Debug::LogError("Scene '" + name + "' builder failed: " + e.what());
    }
    detail::buildingScene = previous;
    return scene;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadMode mode) {
    // Checked before anything is unloaded, so a wrong name leaves the current scenes as they are.
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    if (mode == LoadMode::Single) {
        auto& s = state();
        while (!s.loaded.empty()) UnloadScene(s.loaded.back()->name());
        // Cleared so that Build makes the new scene the active one.
        s.active = nullptr;
    }
    Scene* scene = Build(name);
    if (scene) {
        scene->Activate();
        sceneLoaded().Raise(*scene);
    }
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->load_ = true;
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        op->succeeded_ = false;
        // Never queued, so Update does not touch it and completed is not called; the caller has to
        // look at IsDone.
        op->done_ = true;
        return op;
    }
    if (mode == LoadMode::Single) {
        // The old scenes go during this call, while the new one is built only in a later Update.
        auto& s = state();
        while (!s.loaded.empty()) UnloadScene(s.loaded.back()->name());
        s.active = nullptr;
    }
    state().operations.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->load_ = false;
    if (!GetSceneByName(name)) {
        op->succeeded_ = false;
        op->done_ = true;
        return op;
    }
    state().operations.push_back(op);
    return op;
}

bool SceneManager::UnloadScene(const std::string& name) {
    auto& s = state();
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& sc) { return sc->name() == name; });
    if (it == s.loaded.end()) return false;
    // Owned locally from here on, so hooks that run during DestroyAll no longer find the scene
    // among the loaded ones.
    std::unique_ptr<Scene> scene = std::move(*it);
    s.loaded.erase(it);
    // The active role falls to the oldest scene left, or to none.
    if (s.active == scene.get()) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
    scene->DestroyAll();
    return true;
}

void SceneManager::Update() {
    // Operations run one after another, each over a few frames, so that a routine polling them sees progress.
    auto& s = state();
    if (s.operations.empty()) return;
    // Copies the shared pointer, which keeps the operation alive after it leaves the queue, even
    // if the caller dropped it.
    auto op = s.operations.front();
    // A load reports 0.3 on its first step and builds, wakes and finishes on its second; an unload
    // reports 0.5 and then finishes. With two loads queued, the second starts on the third update.
    ++op->step_;
    if (op->load_) {
        if (op->step_ == 1) {
            op->progress_ = 0.3f;
        } else if (op->step_ == 2) {
            Scene* scene = Build(op->sceneName_);
            op->succeeded_ = scene != nullptr;
            op->progress_ = 0.9f;
            if (scene) scene->Activate();
            op->progress_ = 1.0f;
            // Set before the event, so a listener that checks the operation sees it finished.
            op->done_ = true;
            if (scene) sceneLoaded().Raise(*scene);
        }
    } else {
        if (op->step_ == 1) {
            op->progress_ = 0.5f;
        } else {
            op->succeeded_ = UnloadScene(op->sceneName_);
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
    if (op->done_) {
        // Removed before the callback, so completed may queue further operations without
        // disturbing the front of the queue.
        s.operations.pop_front();
        if (op->completed) op->completed(*op);
    }
}

int SceneManager::sceneCount() {
    return static_cast<int>(state().loaded.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = state();
    if (index < 0 || index >= static_cast<int>(s.loaded.size())) return nullptr;
    return s.loaded[index].get();
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    // If several loaded scenes share a name, the oldest is returned.
    for (auto& sc : state().loaded)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    auto& s = state();
    if (s.active) return s.active;
    // With nothing loaded, new objects go to the persistent scene instead of having no home.
    return PersistentScene();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = state();
    // Only a listed scene is accepted, which rules out null and the persistent scene.
    for (auto& sc : s.loaded)
        if (sc.get() == scene) {
            s.active = scene;
            return true;
        }
    return false;
}

Scene* SceneManager::PersistentScene() {
    auto& s = state();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
        // No builder fills this scene, so it counts as loaded from the start.
        s.persistent->activated_ = true;
    }
    return s.persistent.get();
}

void SceneManager::Reset() {
    auto& s = state();
    // Pending operations are dropped without being marked done or calling completed. Registered
    // builders are kept.
    s.operations.clear();
    while (!s.loaded.empty()) UnloadScene(s.loaded.back()->name());
    if (s.persistent) {
        s.persistent->DestroyAll();
        s.persistent.reset();
    }
    s.active = nullptr;
    s.nextHandle = 1;
}

}  // namespace engine
