/*
 * Answers lookups through the owning object, with null, empty or false results while unattached,
 * and keeps the table of methods callable by name.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(const std::string& tag) const {
    return gameObject_ && gameObject_->CompareTag(tag);
}

void Component::RegisterMethod(const std::string& name, Method method) {
    methods_[name] = std::move(method);
}

bool Component::CallMethod(const std::string& name, const std::string& argument) {
    auto it = methods_.find(name);
    if (it == methods_.end() || !it->second) return false;
    // Called through a copy, so a method that re-registers its own name does not destroy the
    // function being run.
    auto fn = it->second;
    fn(argument);
    return true;
}

}  // namespace engine
