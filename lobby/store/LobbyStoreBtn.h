#pragma once
// The lobby's store button: opens the cosmetics store for the player's own seat and tells the lobby when the
// store it opened closes. It also carries a highlight: the button lifted over a dimmed layer with two animated
// characters, pulsing, closed by the highlight's own buttons.

#include <array>

#include "app/table/AnimAvaterScript.h"
#include "app/table/AvaterAnimController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace PopupUIHelper {

class LobbyStoreBtn final : public engine::Behaviour {
public:
    static constexpr const char* AnimLobbyBtn = "anim_lobby_btn";
    static constexpr float AnimTime = 0.8f;

    /// Raised when the store opened by this button closes.
    static inline engine::Event<> StoreCloseCallback;

    /// Closes the highlight, loads the looks from the device while no online login holds them, then opens the
    /// registry's store popup over the dimming background; nothing more when the registry has no store.
    void OpenStorePopup();
    void OnCloseBtn() { CloseHighlight(); }
    void OnCollectBtn();
    /// Puts the button back in the lobby, hides the highlight and ends the pulse at its next turn.
    void CloseHighlight();
    /// One pulse: swells to `v2` and back to `v1`, again until `stopAnim`.
    void ShowAnim();
    /// The highlight's characters cry and look surprised.
    void PlayAnimations();

    // Scene data: the button's parents in the lobby and above the highlight, the highlight layer and its two
    // characters with their controllers.
    engine::Handle<engine::Transform> lobbyParent;
    engine::Handle<engine::Transform> highlightParent;
    engine::Handle<engine::GameObject> highlight;
    std::array<engine::Handle<AnimAvater::AnimAvaterScript>, 2> items;
    std::array<engine::Handle<AnimAvater::AvaterAnimController>, 2> controllers;

    engine::Vector2 v1{1, 1};
    engine::Vector2 v2{1.4f, 1.4f};
    engine::Tween t;
    bool stopAnim = false;
    bool isHighlightOpen = false;

private:
    void OnDisable() override;
};

}  // namespace PopupUIHelper
