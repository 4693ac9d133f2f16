/*
 * Walks the scenes by index and the persistent scene last, gathering matching components depth
 * first under each root into a list of non-owning pointers.
 */
#pragma once
// Searches of the loaded scenes (and the persistent one) by component type.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    auto scan = [&](Scene* scene) {
        if (!scene) return;
        for (GameObject* root : scene->GetRootGameObjects())
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scan(SceneManager::GetSceneAt(i));
    scan(SceneManager::PersistentScene());
    return out;
}

// Builds the full list just to take its first entry, so a call costs as much as FindObjectsOfType;
// keep the result when it is needed often.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
