#pragma once
// The lobby's store button: opens the cosmetics store for the player's own seat and tells the lobby when the
// store it opened closes.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace PopupUIHelper {

class LobbyStoreBtn final : public engine::Behaviour {
public:
    /// Raised when the store opened by this button closes.
    static inline engine::Event<> StoreCloseCallback;

    /// Loads the looks from the device while no online login holds them, then opens the registry's store popup
    /// over the dimming background; nothing when the registry has no store.
    void OpenStorePopup();
};

}  // namespace PopupUIHelper
