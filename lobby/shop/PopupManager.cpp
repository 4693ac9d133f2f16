/*
 * Keeps one live registry per claim: Awake destroys a second manager's object, and OnDestroy gives
 * the claim back.
 */
#include "lobby/shop/PopupManager.h"

namespace PopupSystem {

void PopupManager::Awake() {
    if (!instance.TryClaim(this)) {
        engine::Object::Destroy(gameObject());
        return;
    }
}

void PopupManager::OnDestroy() {
    instance.Release(this);
}

engine::GameObject* PopupManager::Popup(PopupSystem::Popup p) const {
    // The kind's number is the position in allPopups, so scene order must match the enum.
    const auto index = static_cast<std::size_t>(p);
    return index < allPopups.size() ? allPopups[index].get() : nullptr;
}

void PopupManager::ShowBackground(bool show) {
    if (background) background->SetActive(show);
}

}  // namespace PopupSystem
