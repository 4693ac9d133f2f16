#pragma once
// Beside the table's avatar and frame chooser: while it lives, the store's frame, background and card choices
// and the animated characters' taps reach the chooser, and the chooser's select button opens the store in
// quick-update mode.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace ShopItem {

class ChooserLinks final : public engine::Behaviour {
private:
    void Start() override;
    void OnDestroy() override;

    engine::Subscription frame_, background_, card_;
};

}  // namespace ShopItem
