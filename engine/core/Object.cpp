/*
 * Gives each object its identity and life flag, and carries out its destruction, its move to the
 * persistent scene and its deep copy. While a CloneContext is active on a thread, copied objects
 * report their old and new address and copied handles report themselves; Patch then turns the
 * handles toward the copies. Destruction runs a component's hooks before its flag drops and its
 * memory goes. Both moving and copying put the tree in its new place before RefreshActive is
 * called.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/CloneContext.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Log.h"

namespace engine {
namespace {
std::atomic<std::uint64_t> nextObjectId{1};
// Kept per thread, so a clone on one thread does not collect copies made on another.
thread_local CloneContext* activeClone = nullptr;
}  // namespace

Object::Object() : id_(nextObjectId++), life_(std::make_shared<ObjectLife>()) {}
Object::Object(std::string name) : name_(std::move(name)), id_(nextObjectId++), life_(std::make_shared<ObjectLife>()) {}
// A copy takes only the name; it gets its own id and life flag, so handles to the original do not
// follow the copy.
Object::Object(const Object& other) : name_(other.name_), id_(nextObjectId++), life_(std::make_shared<ObjectLife>()) {
    if (activeClone) activeClone->Map(&other, this);
}
Object::~Object() {
    life_->alive = false;
}

// ---- handles under cloning

HandleBase::HandleBase(const HandleBase& other) : object_(other.object_), life_(other.life_) {
    if (activeClone) activeClone->Record(this);
}

HandleBase& HandleBase::operator=(const HandleBase& other) {
    object_ = other.object_;
    life_ = other.life_;
    return *this;
}

// Contexts nest like a stack: each remembers the one before and restores it on destruction, so
// they must end in reverse order.
CloneContext::CloneContext() : previous_(activeClone) {
    activeClone = this;
}
CloneContext::~CloneContext() {
    activeClone = previous_;
}
CloneContext* CloneContext::Active() {
    return activeClone;
}

void CloneContext::Patch() {
    for (HandleBase* h : fixups_) {
        auto it = map_.find(h->object_);
        // A target outside the copied tree has no entry, so the handle goes on pointing at the
        // shared original.
        if (it == map_.end()) continue;
        h->object_ = it->second;
        // The flag must change together with the pointer, or the handle would report the
        // original's lifetime for the copy.
        h->life_ = it->second->life();
    }
    fixups_.clear();
}

// ---- destruction

void Object::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    // With no engine there is no frame end to wait for, so the delay is ignored and the object
    // goes now.
    if (!Engine::Exists()) {
        DestroyImmediate(object);
        return;
    }
    Engine::Current().ScheduleDestroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // A hook may ask to destroy the same object again while it is being torn down; the mark
        // makes that call return.
        if (go->destroying_) return;
        go->destroying_ = true;
        auto owned = go->Detach();  // runs disable and destroy hooks of the tree
        owned.reset();
        return;
    }
    if (auto* component = dynamic_cast<Component*>(object)) {
        GameObject* owner = component->gameObject();
        if (!owner) return;
        if (component == owner->transform()) {
            Debug::LogError("A transform cannot be destroyed apart from its object: " + owner->name());
            return;
        }
        if (owner->activeInHierarchy()) component->EngineDeactivate();
        // A component that never woke gets no destroy hook.
        if (component->awoken_) component->EngineDestroy();
        // Dropped before the component is freed, so handles already read null while its destructor
        // runs.
        component->life()->alive = false;
        auto& list = owner->components_;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == component) {
                // Ownership is taken out first, so the component is freed after erase, when the
                // list is consistent again.
                auto doomed = std::move(*it);
                list.erase(it);
                break;
            }
        }
    }
}

void Object::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    // Only roots can be held by a scene, so the whole tree around the object moves, not just the
    // object.
    if (!go) return;
    while (go->parent()) go = go->parent();
    Scene* persistent = SceneManager::PersistentScene();
    if (!persistent || go->scene() == persistent) return;
    auto owned = go->Detach();
    owned->SetSceneRecursive(persistent);
    persistent->roots_.push_back(std::move(owned));
    go->RefreshActive();
}

// ---- instantiation

GameObject* Object::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->IsAlive()) return nullptr;
    std::unique_ptr<GameObject> root;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    {
        CloneContext context;
        // Holds activation back while the copy is half built; the destructor lowers the counter
        // again on every way out of the block.
        struct Defer {
            Defer() {
                if (Engine::Exists()) ++Engine::Current().deferActivation;
            }
            ~Defer() {
                if (Engine::Exists()) --Engine::Current().deferActivation;
            }
        } defer;
        root.reset(GameObject::CloneShells(*original, pairs));
        // Components second, so that handles between any two parts of the tree can be pointed into the copy.
        for (auto& [from, to] : pairs) {
            for (std::size_t i = 1; i < from->components_.size(); ++i) {
                const Component& c = *from->components_[i];
                if (!c.IsAlive()) continue;
                // Only this component is left out; the rest of the tree is still copied.
                if (!c.cloner_) {
                    Debug::LogWarning("Instantiate: component of " + from->name() + " cannot be copied");
                    continue;
                }
                auto copy = c.cloner_(c);
                // Passing the cloner on lets the copy serve as an original in a later Instantiate.
                copy->cloner_ = c.cloner_;
                copy->gameObject_ = to;
                to->components_.push_back(std::move(copy));
            }
        }
        // Runs once all components exist, since a handle may refer to one copied later than its
        // owner.
        context.Patch();
    }
    GameObject* raw = root.get();
    const Vector3 worldPos = original->transform()->position();
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
    if (parent) {
        raw->parent_ = parent->gameObject();
        raw->SetSceneRecursive(scene);
        parent->gameObject()->children_.push_back(std::move(root));
        if (worldPositionStays) raw->transform()->SetPosition(worldPos);
    } else if (scene) {
        raw->SetSceneRecursive(scene);
        scene->roots_.push_back(std::move(root));
    } else {
        Debug::LogError("Instantiate: no scene to put " + original->name() + " in");
        // root still owns the copy here, so returning frees it.
        return nullptr;
    }
    raw->RefreshActive();
    return raw;
}

}  // namespace engine
