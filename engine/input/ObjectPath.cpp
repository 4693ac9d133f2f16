/*
 * Resolves slash-separated names to objects by walking the loaded scenes, then the persistent one,
 * matching one name per level from the roots down. Names may repeat, so a lookup first gathers
 * each match in walk order and then picks from that list. The reverse direction climbs the
 * parents. Nothing is cached, so a lookup sees the scenes as they are now.
 */
#include "engine/input/ObjectPath.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets a trailing slash yield a last empty part: "A/" gives "A" and "", which matches
    // only a child with an empty name.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

/// Every object matching parts[depth..] below (and including) `go`, depth first.
void collect(GameObject* go, const std::vector<std::string>& parts, std::size_t depth, std::vector<GameObject*>& out) {
    // depth stays below parts.size(), because the recursion stops at the last part.
    if (go->name() != parts[depth]) return;
    if (depth + 1 == parts.size()) {
        out.push_back(go);
        return;
    }
    for (Transform* child : go->transform()->children()) collect(child->gameObject(), parts, depth + 1, out);
}

std::vector<GameObject*> matches(const std::string& path) {
    std::vector<GameObject*> out;
    if (path.empty()) return out;
    const auto parts = split(path);
    std::vector<Scene*> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    scenes.push_back(SceneManager::PersistentScene());
    for (Scene* scene : scenes) {
        if (!scene) continue;
        for (GameObject* root : scene->GetRootGameObjects()) collect(root, parts, 0, out);
    }
    return out;
}

}  // namespace

GameObject* ObjectPath::Find(const std::string& path) {
    const auto all = matches(path);
    for (GameObject* go : all)
        if (go->activeInHierarchy()) return go;
    return all.empty() ? nullptr : all.front();
}

GameObject* ObjectPath::FindActive(const std::string& path) {
    GameObject* go = Find(path);
    // Find returns an inactive object only when no match is active, so this one check is enough.
    return go && go->activeInHierarchy() ? go : nullptr;
}

std::string ObjectPath::Of(const GameObject* object) {
    std::string path;
    // Grows from the leaf: "Button", "Panel/Button", "Root/Panel/Button". Null gives an empty
    // string.
    for (const GameObject* o = object; o; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

}  // namespace engine
