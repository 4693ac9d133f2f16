/*
 * Wakes a scene's root objects once and tears them down, allowing in both for hooks that change
 * the list of roots.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() {
    DestroyAll();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scene::Activate() {
    if (activated_) return;
    activated_ = true;
    // Handles rather than pointers, because waking one root may destroy another or add to roots_,
    // which would upset a direct walk.
    std::vector<Handle<GameObject>> roots;
    for (auto& r : roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) r->RefreshActive();
}

void Scene::DestroyAll() {
    unloading_ = true;
    // Looks at the list afresh on each pass, as hooks may add or remove roots.
    while (!roots_.empty()) {
        GameObject* root = roots_.back().get();
        Object::DestroyImmediate(root);
        if (!roots_.empty() && roots_.back().get() == root) roots_.pop_back();  // a hook refused; drop it anyway
    }
}

}  // namespace engine
