#include "lobby/shop/PopupManager.h"

namespace PopupSystem {

void PopupManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    instance = this;
}

void PopupManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

engine::GameObject* PopupManager::Popup(PopupSystem::Popup p) const {
    const auto index = static_cast<std::size_t>(p);
    return index < allPopups.size() ? allPopups[index].get() : nullptr;
}

void PopupManager::ShowBackground(bool show) {
    if (background) background->SetActive(show);
}

}  // namespace PopupSystem
