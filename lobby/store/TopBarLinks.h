#pragma once
// Beside the lobby's top bar: while it lives, the store's closing and its avatar and frame choices refresh the
// bar's looks.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace ShopItem {

class TopBarLinks final : public engine::Behaviour {
private:
    void Start() override;
    void OnDestroy() override;

    engine::Subscription storeClosed_, avatarSelected_, avatarEquipped_, frameSelected_;
};

}  // namespace ShopItem
