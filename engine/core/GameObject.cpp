/*
 * Builds, activates, searches and takes apart the tree of scene objects. Each object is owned by
 * its parent's child list or by its scene's root list, and Detach hands that ownership to the
 * caller. RefreshActive is the centre: creation, SetActive and destruction go through it, and it
 * compares the wanted state with the current one, runs the component hooks and passes the change
 * down to the children. Hooks may change the tree or delete the object, so liveness is checked
 * again after they run.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Log.h"

namespace engine {

namespace detail {
// The scene a builder is filling; roots made without a parent go there.
Scene* buildingScene = nullptr;
}  // namespace detail

GameObject::GameObject(std::string name, Scene* scene) : Object(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    // Copying through a Component reference needs the concrete type, which this function
    // remembers; AddComponent does the same for other copyable types.
    SetCloner(*t, [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<Transform>(static_cast<const Transform&>(c));
    });
    transform_ = t.get();
    // The transform is the first component, so it is woken before those added later.
    components_.push_back(std::move(t));
}

// The copy has no parent, scene or other components yet, and it stays inactive until a later
// refresh.
GameObject::GameObject(const GameObject& other) : Object(other), tag_(other.tag_), activeSelf_(other.activeSelf_) {
    auto t = std::make_unique<Transform>(*other.transform_);
    t->gameObject_ = this;
    t->cloner_ = other.transform_->cloner_;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components; the tree was detached and its hooks have run.
    children_.clear();
    // All flags fall before the first component is freed, so a destructor that checks a sibling
    // finds it dead.
    for (auto& c : components_) c->life()->alive = false;
    components_.clear();
}

// Pairs are listed parent before child. The caller owns the returned root; each child copy is
// owned by its parent copy.
GameObject* GameObject::CloneShells(const GameObject& source,
                                    std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    auto* copy = new GameObject(source);
    pairs.emplace_back(&source, copy);
    for (auto& child : source.children_) {
        if (!child->IsAlive() || child->destroying_) continue;
        GameObject* childCopy = CloneShells(*child, pairs);
        childCopy->parent_ = copy;
        copy->children_.emplace_back(childCopy);
    }
    return copy;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    if (parent) {
        GameObject* p = parent->gameObject();
        // The constructor is private, so make_unique cannot call it.
        auto go = std::unique_ptr<GameObject>(new GameObject(name, p->scene_));
        GameObject* raw = go.get();
        raw->parent_ = p;
        // Linked before the refresh, because wake hooks may look the object up in the tree.
        p->children_.push_back(std::move(go));
        raw->RefreshActive();
        return raw;
    }
    Scene* scene = detail::buildingScene ? detail::buildingScene : SceneManager::GetActiveScene();
    if (!scene) {
        Debug::LogError("GameObject::Create: no scene for " + name);
        return nullptr;
    }
    auto go = std::unique_ptr<GameObject>(new GameObject(name, scene));
    GameObject* raw = go.get();
    scene->roots_.push_back(std::move(go));
    raw->RefreshActive();
    return raw;
}

bool GameObject::building() const {
    return scene_ && !scene_->activated_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    // On an inactive object the component is just stored; RefreshActive wakes it when the object
    // first becomes active.
    if (activeInHierarchy_) {
        // Set before the hook, so a refresh started inside EngineAwake does not wake it twice.
        raw->awoken_ = true;
        raw->EngineAwake();
        if (raw->IsAlive() && activeInHierarchy_) raw->EngineActivate();
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

bool GameObject::ParentActive() const {
    if (parent_) return parent_->activeInHierarchy_;
    // A root has no parent to ask: it counts as active only between its scene's activation and its
    // unloading.
    return scene_ && scene_->activated_ && !scene_->unloading_;
}

void GameObject::RefreshActive() {
    if (destroying_ && activeInHierarchy_ == false) return;
    // While the counter is positive nothing may become active; a refresh made after it returns to
    // zero does the waking.
    const bool deferred = Engine::Exists() && Engine::Current().deferActivation > 0;
    const bool want = !destroying_ && activeSelf_ && ParentActive() && !deferred;
    if (want == activeInHierarchy_) {
        if (!want) return;
        // Already active: a child may still need its own refresh (reparented under us).
        return;
    }
    // Stored before any hook runs: hooks see the new state, and a nested refresh wanting the same
    // state returns at once.
    activeInHierarchy_ = want;
    // A local copy of the shared flag, since a hook may delete this object and its members with
    // it.
    auto life = this->life();
    if (want) {
        // Wake and enable every component, then the children, in order. Hooks may change the tree.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->awoken_) {
                c->awoken_ = true;
                c->EngineAwake();
            }
            // If a hook switched the object off, the nested refresh has already run the disable
            // hooks and this pass must stop.
            if (!life->alive || !activeInHierarchy_) return;
            // The hook may have removed components and shifted the list, so enable only if this
            // slot still holds the same one.
            if (i < components_.size() && components_[i].get() == c) c->EngineActivate();
            if (!life->alive || !activeInHierarchy_) return;
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            components_[i]->EngineDeactivate();
            if (!life->alive) return;
        }
    }
    // Handles, because a hook may destroy or reparent children during the loop. A child with
    // activeSelf_ false under a waking parent still wants false, so its whole subtree stays
    // asleep.
    std::vector<Handle<GameObject>> kids;
    kids.reserve(children_.size());
    for (auto& child : children_) kids.emplace_back(child.get());
    for (auto& kid : kids)
        if (kid && kid->parent_ == this) kid->RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

std::unique_ptr<GameObject> GameObject::Detach() {
    // A destroy deactivates the tree first (disable hooks), then runs the destroy hooks.
    // A plain detach (reparenting, moving scenes) runs no hooks.
    if (destroying_) {
        // With destroying_ set the wanted state is false, so disable hooks run through the whole
        // subtree before any destroy hook.
        RefreshActive();
        struct Walk {
            static void Destroy(GameObject& go) {
                go.destroying_ = true;
                // A component that never woke gets no destroy hook.
                for (auto& c : go.components_)
                    if (c->awoken_ && c->IsAlive()) c->EngineDestroy();
                for (std::size_t i = 0; i < go.children_.size(); ++i) Destroy(*go.children_[i]);
                // Flags fall after the hooks of this object and its descendants, so those hooks
                // still see the object as alive.
                go.life()->alive = false;
                for (auto& c : go.components_) c->life()->alive = false;
            }
        };
        Walk::Destroy(*this);
    }
    std::unique_ptr<GameObject> owned;
    // Moves the owning pointer out of the list before erasing the slot; erasing alone would delete
    // the object. Dropping the returned pointer frees the subtree.
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == this) {
                owned = std::move(*it);
                list.erase(it);
                return;
            }
        }
    };
    if (parent_) {
        take(parent_->children_);
    } else if (scene_) {
        take(scene_->roots_);
    }
    parent_ = nullptr;
    return owned;
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
    bool any = false;
    // A called method may destroy other components, so the targets are held as handles and dead
    // ones are skipped.
    std::vector<Handle<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    for (auto& c : targets)
        if (c && c->CallMethod(method, argument)) any = true;
    return any;
}

namespace {

GameObject* findIn(GameObject* go, const std::string& name) {
    // An inactive object hides its whole subtree. Otherwise an object is tested before its
    // children, in child order.
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* child : go->transform()->children())
        if (auto* found = findIn(child->gameObject(), name)) return found;
    return nullptr;
}

// Visits roots scene by scene, the persistent scene last, until `fn` returns true.
template <class Fn>
void forEachLoaded(Fn&& fn) {
    std::vector<Scene*> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    if (Scene* p = SceneManager::PersistentScene()) scenes.push_back(p);
    for (Scene* s : scenes)
        for (GameObject* root : s->GetRootGameObjects())
            if (fn(root)) return;
}

void collectTagged(GameObject* go, const std::string& tag, std::vector<GameObject*>& out) {
    if (!go->activeInHierarchy()) return;
    if (go->CompareTag(tag)) out.push_back(go);
    for (Transform* child : go->transform()->children()) collectTagged(child->gameObject(), tag, out);
}

}  // namespace

GameObject* GameObject::Find(const std::string& name) {
    GameObject* result = nullptr;
    if (name.find('/') != std::string::npos) {
        // Splits at the first slash: "A/B/C" gives root "A" and passes "B/C" to Transform::Find.
        // If one root "A" has no active match, the next root of that name is tried.
        const auto slash = name.find('/');
        const std::string rootName = name.substr(0, slash);
        forEachLoaded([&](GameObject* root) {
            if (root->name() != rootName || !root->activeInHierarchy()) return false;
            Transform* t = root->transform()->Find(name.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) result = t->gameObject();
            return result != nullptr;
        });
        return result;
    }
    forEachLoaded([&](GameObject* root) {
        result = findIn(root, name);
        return result != nullptr;
    });
    return result;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    forEachLoaded([&](GameObject* root) {
        collectTagged(root, tag, out);
        // False keeps the walk going, so every root is searched.
        return false;
    });
    return out;
}

}  // namespace engine
